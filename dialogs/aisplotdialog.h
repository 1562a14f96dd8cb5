// The plot of one port's targets beside its target list, which opens it,
// keeps it up to date and shares its selection with it.
#pragma once

#include <QDialog>

class AisStore;
class AisPlotWidget;
class QComboBox;

class AisPlotDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AisPlotDialog(double factor, QWidget *parent = nullptr);

    void setStore(AisStore *store);
    AisPlotWidget *plot() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QComboBox *m_scaleBox;
    AisPlotWidget *m_view;
};
