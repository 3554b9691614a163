/*
 * Builds the three cell widgets of one table row and keeps the last camera state beside them. A
 * user's change in the check box or combo box is passed on as this object's own signal, so the
 * receiving slot can find the row from sender(). State coming back through showState is set with
 * signals blocked, so it does not return as a new edit.
 */
#include "ZebIOConfigItem.h"

#include "ZebCenteredCheckBoxWidget.h"
#include "ZebComboBox.h"
#include "ZebIOConfigStatusWidget.h"

#include <QCheckBox>
#include <QSignalBlocker>

ZebIOConfigItem::ZebIOConfigItem(const QString& lineName, bool inverted, const QStringList& sourceEntries,
                                 const QString& currentSource, const QString& modeText, bool status,
                                 qint64 lineIndex, QObject* parent)
    : QObject(parent)
    , m_lineName(lineName)
    , m_modeText(modeText)
    , m_sourceEntries(sourceEntries)
    , m_lineIndex(lineIndex)
    , m_knownInverted(inverted)
    , m_knownSource(currentSource)
    , m_inverter(new ZebCenteredCheckBoxWidget)
    , m_source(new ZebComboBox)
    , m_status(new ZebIOConfigStatusWidget)
{
    m_inverter->setChecked(inverted);
    m_source->setFocusPolicy(Qt::StrongFocus);
    // Without entries there is nothing to choose, so the box is disabled here and showState leaves
    // it alone.
    if (sourceEntries.isEmpty()) {
        m_source->setEnabled(false);
    } else {
        m_source->addItems(sourceEntries);
        m_source->setCurrentText(currentSource);
    }
    m_status->setStatus(status);
    // Connected only now, so that building the row writes nothing.
    connect(m_inverter.data(), &ZebCenteredCheckBoxWidget::toggled, this, &ZebIOConfigItem::lineInvertCheckBoxToggled);
    connect(m_source.data(), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZebIOConfigItem::lineSourceComboBoxCurrentIndexChanged);
}

ZebIOConfigItem::~ZebIOConfigItem()
{
    // The pointers are null for widgets the table has already destroyed; the rest are deleted once
    // control returns to the event loop.
    for (QWidget* widget : {static_cast<QWidget*>(m_inverter.data()), static_cast<QWidget*>(m_source.data()),
                            static_cast<QWidget*>(m_status.data())}) {
        if (widget)
            widget->deleteLater();
    }
}

void ZebIOConfigItem::setStatus(bool on)
{
    if (m_status)
        m_status->setStatus(on);
}

void ZebIOConfigItem::showState(bool inverted, const QString& source)
{
    m_knownInverted = inverted;
    m_knownSource = source;
    if (m_inverter) {
        const QSignalBlocker block(m_inverter->checkBox());
        m_inverter->setChecked(inverted);
    }
    if (m_source && !m_sourceEntries.isEmpty()) {
        const QSignalBlocker block(m_source.data());
        // A source that is not among the entries gives index -1, which leaves the box with no
        // selection.
        m_source->setCurrentIndex(m_source->findText(source));
    }
}

void ZebIOConfigItem::showStatus(bool on)
{
    setStatus(on);
}
