// The manual pages of packaging/man, written by hand: man reads them
// without a warning, each has its sections, and each names what its
// program's own help does, so that the two cannot drift apart: every
// option, every kl9ctl command, every exit status, and kl9-ais's keys of
// each message type (from its layout tables).
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Holds the manual pages against the programs they describe: help() runs a program and returns its
// help text, and pages() and aisFields() search the page's source for what that text names.
// Options, commands and exit statuses are followed from the help to the page only, so a page may
// say more; the AIS fields must also agree in number. pages() leaves the run of man to the end, so
// that a machine without it has still made the comparisons before the skip.
QString pagePath(const QString &program)
{
    return QStringLiteral(KL9_SOURCE_DIR "/packaging/man/%1.1").arg(program);
}

// Empty when the page cannot be opened, which pages() reports with the path it tried.
QByteArray pageSource(const QString &program)
{
    QFile file(pagePath(program));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Any name but the first three gives the configuration program, so a new program needs a branch of
// its own here.
QString programPath(const QString &program)
{
    if (program == QLatin1String("kl9ctl"))
        return QStringLiteral(KL9_CTL_PROGRAM);
    if (program == QLatin1String("kl9-ais"))
        return QStringLiteral(KL9_AIS_PROGRAM);
    if (program == QLatin1String("kl9-sim"))
        return QStringLiteral(KL9_SIM_PROGRAM);
    return QStringLiteral(KL9_CONFIG_PROGRAM);
}

// What the program's --help (kl9ctl: --help-all) prints.
QString help(const QString &program)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets a program with a window print its help where there is no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(programPath(program),
                  {program == QLatin1String("kl9ctl") ? QStringLiteral("--help-all") : QStringLiteral("--help")});
    // A program that does not start, takes longer than 30 seconds or exits with an error gives an
    // empty text, which the callers treat as a failure.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "--password-file" as a page writes it.
QByteArray escaped(const QString &text)
{
    // The pages write each hyphen of an option as \-, because a bare one may be set as a
    // typographic hyphen. "--password-file" is therefore looked for as "\-\-password\-file".
    return text.toUtf8().replace("-", "\\-");
}

} // namespace

class tst_ManPages : public QObject
{
    Q_OBJECT

private slots:
    void pages_data();
    void pages();
    void aisFields();
};

void tst_ManPages::pages_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("sections");
    const QStringList common{QStringLiteral("NAME"), QStringLiteral("SYNOPSIS"), QStringLiteral("DESCRIPTION"),
                             QStringLiteral("EXIT STATUS"), QStringLiteral("EXAMPLES"), QStringLiteral("SEE ALSO")};
    QTest::newRow("kl9ctl") << QStringLiteral("kl9ctl")
                            << common + QStringList{QStringLiteral("GLOBAL OPTIONS"), QStringLiteral("COMMANDS"),
                                                    QStringLiteral("ENVIRONMENT"), QStringLiteral("FILES")};
    QTest::newRow("kl9-ais") << QStringLiteral("kl9-ais") << common + QStringList{QStringLiteral("OPTIONS"),
                                                                                  QStringLiteral("FIELDS")};
    QTest::newRow("kl9-sim") << QStringLiteral("kl9-sim") << common + QStringList{QStringLiteral("OPTIONS"),
                                                                                  QStringLiteral("ENVIRONMENT"),
                                                                                  QStringLiteral("FILES")};
    QTest::newRow("kl9-config") << QStringLiteral("kl9-config")
                                << common + QStringList{QStringLiteral("OPTIONS"), QStringLiteral("ENVIRONMENT"),
                                                        QStringLiteral("FILES")};
}

void tst_ManPages::pages()
{
    QFETCH(QString, program);
    QFETCH(QStringList, sections);
    const QByteArray source = pageSource(program);
    QVERIFY2(!source.isEmpty(), qPrintable(pagePath(program)));
    // The heading must fill its line, so the name within running text does not count.
    for (const QString &section : sections)
        QVERIFY2(source.contains("\n.SH " + section.toUtf8() + '\n'), qPrintable(section));

    const QString text = help(program);
    QVERIFY(!text.isEmpty());
    static const QRegularExpression option(QStringLiteral("(?:^|[ ,])(--[a-z][a-z0-9-]*)"),
                                           QRegularExpression::MultilineOption);
    for (auto match = option.globalMatch(text); match.hasNext();) {
        const QString name = match.next().captured(1);
        QVERIFY2(source.contains(escaped(name)), qPrintable(name));
    }
    // The exit statuses: "  7  a file cannot be read, ..." after the help's heading.
    const QString statuses = text.mid(text.indexOf(QStringLiteral("Exit status")));
    // At most two spaces, the number, then a space or colon and another space: "  7  a file" gives
    // 7. Lines indented further are passed over, and a status such as "10+N" is taken whole.
    static const QRegularExpression status(QStringLiteral("^ {0,2}(\\d+(?:\\+N)?)[ :] "), QRegularExpression::MultilineOption);
    const QByteArray exitSection = source.mid(source.indexOf("\n.SH EXIT STATUS\n"));
    for (auto match = status.globalMatch(statuses); match.hasNext();) {
        const QString number = match.next().captured(1);
        // The number has to be alone on its bold line, so 7 is not satisfied by an entry for 70.
        QVERIFY2(exitSection.contains(".B " + number.toUtf8() + '\n'), qPrintable(number));
    }
    if (program == QLatin1String("kl9ctl")) {
        // The list runs from its heading to the first blank line, one command to a line with the
        // name as first word.
        const QString commands = text.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
        QVERIFY(!commands.isEmpty());
        for (const QString &line : commands.split(QLatin1Char('\n'))) {
            const QString name = line.simplified().section(QLatin1Char(' '), 0, 0);
            // A command's heading continues with its arguments or closes the quote at once. Asking
            // for the space or the quote keeps a name from being found as the beginning of a
            // longer one.
            QVERIFY2(source.contains(".SS \"" + escaped(name) + ' ') || source.contains(".SS \"" + escaped(name) + '"'),
                     qPrintable(name));
        }
    }

    const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
    if (man.isEmpty())
        QSKIP("man is not installed (scripts/install-deps.sh installs it)");
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed width and a UTF-8 locale keep the warnings from depending on the terminal and
    // language of whoever runs the test.
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    reader.setProcessEnvironment(environment);
    // -l reads the given file instead of looking for an installed page of that name.
    reader.start(man, {QStringLiteral("--warnings"), QStringLiteral("-l"), pagePath(program)});
    QVERIFY(reader.waitForFinished(30000));
    const QByteArray warnings = reader.readAllStandardError();
    // Formatting warnings go to standard error and need not change the exit code, so both are
    // checked.
    QVERIFY2(reader.exitCode() == 0 && warnings.isEmpty(), warnings.constData());
    QVERIFY(reader.readAllStandardOutput().contains("SYNOPSIS"));
}

// Each line of kl9-ais's "Keys after repeat, by type" is an entry of the
// page's FIELDS, its label bold and its keys as printed; no entry more.
void tst_ManPages::aisFields()
{
    const QString text = help(QStringLiteral("kl9-ais"));
    const QString keys = text.section(QStringLiteral("by type:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    const QStringList lines = keys.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // If the help's heading changed, the list would be empty and the loop below would check
    // nothing; this stops the test first.
    QVERIFY(lines.size() > 20);
    const QByteArray source = pageSource(QStringLiteral("kl9-ais"));
    const int start = source.indexOf("\n.SH FIELDS\n");
    QVERIFY(start >= 0);
    // The 1 added to the length keeps the newline before the next heading, which the last entry
    // needs as its end: from 100 to a heading at 500, 401 bytes are taken.
    const QByteArray fields = source.mid(start, source.indexOf("\n.SH ", start + 1) - start + 1);
    for (const QString &line : lines) {
        // Only the first ": " divides label and keys; a later one stays part of the keys.
        const QString label = line.trimmed().section(QStringLiteral(": "), 0, 0);
        const QString names = line.trimmed().section(QStringLiteral(": "), 1);
        QVERIFY2(fields.contains(".TP\n.B " + label.toUtf8() + '\n' + names.toUtf8() + '\n'), qPrintable(line));
    }
    QCOMPARE(fields.count(".TP\n"), lines.size());
}

QTEST_GUILESS_MAIN(tst_ManPages)
#include "tst_manpages.moc"
