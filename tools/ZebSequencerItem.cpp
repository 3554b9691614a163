/*
 * Stores the entries of one sequencer segment and reads or changes them by name. The methods that
 * take a name return false if it is missing and then leave the output or the entry list as it was.
 * Values are stored as given, without a check against minimum or maximum.
 */
#include "ZebSequencerItem.h"

ZebSequencerItem::ZebSequencerItem(const QList<ZebSequencerEntry>& entries, QObject* parent)
    : QObject(parent)
    , m_entries(entries)
{
}

bool ZebSequencerItem::entryAt(int index, ZebSequencerEntry* entry) const
{
    if (index < 0 || index >= m_entries.size())
        return false;
    *entry = m_entries.at(index);
    return true;
}

// The pointer leads into m_entries, so it must not be kept beyond the life of this item or across
// a later change.
const ZebSequencerEntry* ZebSequencerItem::findEntry(const QString& name) const
{
    for (const ZebSequencerEntry& entry : m_entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

ZebSequencerEntry* ZebSequencerItem::_find(const QString& name)
{
    // Looping over the non-const list detaches it from any copy it still shares data with, so a
    // write through the result changes this item alone.
    for (ZebSequencerEntry& entry : m_entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// Case is ignored here but not in findEntry: "pwmchange0" counts as a duty cycle, yet does not
// find an entry named "PWMChange0".
bool ZebSequencerItem::isDutyCycle(const QString& name)
{
    for (const char* duty : {"PWMChange0", "PWMChange1", "PWMChange2", "PWMChange3"}) {
        if (name.compare(QLatin1String(duty), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

qint64 ZebSequencerItem::editorMaximum(const QString& name)
{
    return isDutyCycle(name) ? 100 : 2147483647;
}

bool ZebSequencerItem::value(const QString& name, qint64* value) const
{
    const ZebSequencerEntry* entry = findEntry(name);
    if (entry)
        *value = entry->value;
    return entry != nullptr;
}

bool ZebSequencerItem::minimum(const QString& name, qint64* value) const
{
    const ZebSequencerEntry* entry = findEntry(name);
    if (entry)
        *value = entry->minimum;
    return entry != nullptr;
}

bool ZebSequencerItem::maximum(const QString& name, qint64* value) const
{
    // The entry is looked up only to see that it exists. Its stored maximum, written by
    // setMaximum, is read through findEntry or entryAt.
    if (!findEntry(name))
        return false;
    *value = editorMaximum(name);
    return true;
}

bool ZebSequencerItem::setValue(const QString& name, qint64 value)
{
    ZebSequencerEntry* entry = _find(name);
    if (entry)
        entry->value = value;
    return entry != nullptr;
}

bool ZebSequencerItem::setMinimum(const QString& name, qint64 value)
{
    ZebSequencerEntry* entry = _find(name);
    if (entry)
        entry->minimum = value;
    return entry != nullptr;
}

bool ZebSequencerItem::setMaximum(const QString& name, qint64 value)
{
    ZebSequencerEntry* entry = _find(name);
    if (entry)
        entry->maximum = value;
    return entry != nullptr;
}
