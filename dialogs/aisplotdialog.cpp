/*
 * Puts a scale choice above a plot widget and passes each choice on to it. The constructor places
 * both at their design size and scales them once; from then on resizeEvent alone fits the plot to
 * the window.
 */
#include "dialogs/aisplotdialog.h"

#include "widgets/form.h"
#include "ais/aisstore.h"
#include "dialogs/aisplotwidget.h"

#include <QComboBox>
#include <QResizeEvent>

namespace {

// The design: the scale choice above the plot.
const int boxHeight = 24;
const int gap = 2;

} // namespace

AisPlotDialog::AisPlotDialog(double factor, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AisPlotDlg"));
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(tr("AIS Target Plot"));
    m_scaleBox = Form::place(new QComboBox(this), "plot_scale", gap, gap, 120, boxHeight);
    // Each item carries its scale as data, so the handler needs no table from index to scale.
    m_scaleBox->addItem(tr("Auto"), AisPlotWidget::AutoScale);
    for (const double scale : AisPlot::Scales)
        m_scaleBox->addItem(AisPlotWidget::scaleText(scale), scale);
    m_view = Form::place(new AisPlotWidget(this), "ais_plot", gap, boxHeight + 2 * gap, 396, 396);
    // Connected only now, as the first addItem already changes the current index.
    connect(m_scaleBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_view->setScale(m_scaleBox->itemData(index).toDouble()); });

    // Kept from before Form::scale and put back below, so that no maximum set there lasts.
    const QSize maximum = maximumSize();
    Form::scale(this, 400, 400 + boxHeight + 3 * gap, factor);
    // Free to resize: the plot follows.
    m_view->setMinimumSize(0, 0);
    setMinimumSize(0, 0);
    setMaximumSize(maximum);
}

void AisPlotDialog::setStore(AisStore *store)
{
    m_view->setStore(store);
    if (store)
        setWindowTitle(tr("AIS Target Plot - input port %1").arg(store->port()));
}

void AisPlotDialog::resizeEvent(QResizeEvent *event)
{
    const int top = m_view->y();
    // The plot's left offset serves as right and bottom margin too: with the plot at 2, 28, a
    // window of 500 by 530 gives it 496 by 500.
    m_view->resize(qMax(1, event->size().width() - 2 * m_view->x()), qMax(1, event->size().height() - top - m_view->x()));
    QDialog::resizeEvent(event);
}
