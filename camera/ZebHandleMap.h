#pragma once

#include "zkapi.h"

#include <QList>
#include <QMutex>
#include <QString>

class ZebCamera;

// A list of SDK handles by key, guarded by its own mutex: the camera
// manager's interface map and its open-camera map. Keys are compared
// case-sensitively, front to back; duplicates are kept in adding order.
class ZebHandleMap
{
public:
    struct Entry
    {
        QString key;
        ZK_HANDLE handle = 0;
        ZebCamera* camera = nullptr;
    };

    ZebHandleMap() = default;
    ZebHandleMap(const ZebHandleMap&) = delete;
    ZebHandleMap& operator=(const ZebHandleMap&) = delete;

    // Refuses a null handle.
    bool add(const QString& key, ZK_HANDLE handle, ZebCamera* camera = nullptr);
    // The first entry under the key; false when there is none.
    bool find(const QString& key, Entry* entry = nullptr) const;
    // Removes the first entry under the key and hands it out.
    bool take(const QString& key, Entry* entry = nullptr);
    // Removes the front entry and hands it out; false when the list is empty.
    bool takeFirst(Entry* entry);
    // Drops every entry; the cameras are not deleted.
    void clear();
    int count() const;

private:
    int _indexOf(const QString& key) const;

    mutable QMutex m_mutex;
    QList<Entry> m_entries;
};
