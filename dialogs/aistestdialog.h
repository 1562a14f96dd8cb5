// The AIS test: per router input port, the AIS traffic the router forwards
// while the test runs. Owns a store per port, feeds it the forwarded
// sentences and shows its counts (per message type in the count's tool tip)
// and largest range in a row of its own; the
// row's buttons open the port's own-vessel data, target list and alarms.
#pragma once

#include "ais/aisports.h"

#include <QDialog>
#include <QTimer>

#include <array>

class AisAlarmListDialog;
class AisTargetInfoDialog;
class AisTargetListDialog;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
struct GeoPosition;

class AisTestDialog : public QDialog
{
    Q_OBJECT

public:
    // The stores measure ages on clock; without one, on their own timers.
    explicit AisTestDialog(double factor, QWidget *parent = nullptr, const AisStore::Clock &clock = AisStore::Clock());

    // The port's messages of each type heard, a line to a type, "Type 18: 4";
    // the tool tip of the port's message count.
    static QString typeCountsText(const AisStore &store);

public slots:
    void slotAddTarget(uint port_number, uint mmsi);
    void slotDeleteTarget(uint port_number, uint mmsi);
    void slotUpdateTarget(uint port_number, uint mmsi);
    void slotUpdateOwnTarget(uint port_number);
    void slotNewOwnPosition(uint port, GeoPosition *Pos);
    void slotLostPosition(uint port);
    void slotUpdateAlarm(uint port_number, uchar id);

    void slotAISMessage(QString message);
    void slotAISPosition(QString message);
    void slotDlgTimer();
    void slotOwnClick();
    void slotTargetClick();
    void slotAlarmClick();

private:
    static constexpr uint PortCount = AisPorts::PortCount;
    template<typename T>
    using PerPort = std::array<T, PortCount>;

    void addRow(uint p);
    // False for no port. Else p's row exists and its button in buttons is
    // enabled.
    bool showRow(uint p, const PerPort<QPushButton *> &buttons);
    void updateMaxRange(uint p);
    void setCell(uint p, int column, const QString &text);
    QPushButton *viewButton(int row, int column, void (AisTestDialog::*onClick)());
    // The port whose button in buttons sent the click, or PortCount.
    uint clickedPort(const PerPort<QPushButton *> &buttons) const;
    // The clicked port's dialog among dialogs, created and set up on first
    // use; null when no port's button sent the click.
    template<typename D, typename Setup>
    D *portDialog(const PerPort<QPushButton *> &buttons, PerPort<D *> &dialogs, Setup setup);

    double m_factor;
    AisPorts *m_ports;
    PerPort<QTableWidgetItem *> m_rowItem{};
    PerPort<AisTargetListDialog *> m_targetListDlg{};
    PerPort<AisTargetInfoDialog *> m_ownInfoDlg{};
    PerPort<AisAlarmListDialog *> m_alarmListDlg{};
    PerPort<QPushButton *> m_ownButton{};
    PerPort<QPushButton *> m_targetsButton{};
    PerPort<QPushButton *> m_alarmButton{};
    PerPort<double> m_allTimeMaxRange;
    QTimer m_dialogTimer;
    QTableWidget *m_table;
};
