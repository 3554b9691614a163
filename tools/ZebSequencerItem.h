#pragma once

#include "ZebSequencerEntry.h"

#include <QList>
#include <QObject>

// One segment of the camera's sequencer: its entries in the order they were
// added. Names match exactly; the first entry of a name wins. A segment may
// lack entries the camera or the file did not offer.
class ZebSequencerItem : public QObject
{
    Q_OBJECT

public:
    explicit ZebSequencerItem(const QList<ZebSequencerEntry>& entries, QObject* parent = nullptr);

    int entryCount() const { return m_entries.size(); }
    bool entryAt(int index, ZebSequencerEntry* entry) const;
    const ZebSequencerEntry* findEntry(const QString& name) const;

    bool value(const QString& name, qint64* value) const;
    bool minimum(const QString& name, qint64* value) const;
    // The editor's upper bound: 100 for the duty cycles, 2147483647 otherwise.
    bool maximum(const QString& name, qint64* value) const;

    bool setValue(const QString& name, qint64 value);
    bool setMinimum(const QString& name, qint64 value);
    bool setMaximum(const QString& name, qint64 value);

    static bool isDutyCycle(const QString& name);
    static qint64 editorMaximum(const QString& name);

private:
    ZebSequencerEntry* _find(const QString& name);

    QList<ZebSequencerEntry> m_entries;
};
