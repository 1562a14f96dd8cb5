// The plot of one port's targets beside its target list, which opens it,
// keeps it up to date and shares its selection with it.
#pragma once

#include <QDialog>

class QAis;
class QAisPlot;
class QComboBox;

class AisPlotDlg : public QDialog
{
    Q_OBJECT

public:
    explicit AisPlotDlg(double factor, QWidget *parent = nullptr);

    void setStore(QAis *store);
    QAisPlot *plot() const { return view; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QComboBox *scaleBox;
    QAisPlot *view;
};
