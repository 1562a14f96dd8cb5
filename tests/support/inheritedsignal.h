// What a program a test starts finds of a signal: the handling in place
// while this lives passes to its children, ignored as nohup leaves SIGHUP,
// default as an ordinary shell leaves it, whatever the test runner set.
#pragma once

#include <csignal>

class InheritedSignal
{
public:
    InheritedSignal(int number, void (*handling)(int))
        : m_signalNumber(number)
    {
        struct sigaction action = {};
        action.sa_handler = handling;
        sigemptyset(&action.sa_mask);
        ::sigaction(m_signalNumber, &action, &m_previous);
    }
    ~InheritedSignal() { ::sigaction(m_signalNumber, &m_previous, nullptr); }
    InheritedSignal(const InheritedSignal &) = delete;
    InheritedSignal &operator=(const InheritedSignal &) = delete;

private:
    int m_signalNumber;
    struct sigaction m_previous = {};
};
