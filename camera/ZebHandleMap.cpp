/*
 * Keeps handle entries in a plain list, with the mutex held for the whole of each search or
 * change. Entries are handed out as copies, so a caller keeps no reference into the list once the
 * lock is gone.
 */
#include "ZebHandleMap.h"

#include <QMutexLocker>

bool ZebHandleMap::add(const QString& key, ZK_HANDLE handle, ZebCamera* camera)
{
    if (handle == 0)
        return false;
    QMutexLocker lock(&m_mutex);
    m_entries.append(Entry{key, handle, camera});
    return true;
}

bool ZebHandleMap::find(const QString& key, Entry* entry) const
{
    QMutexLocker lock(&m_mutex);
    const int index = _indexOf(key);
    if (index < 0)
        return false;
    if (entry)
        *entry = m_entries.at(index);
    return true;
}

bool ZebHandleMap::take(const QString& key, Entry* entry)
{
    QMutexLocker lock(&m_mutex);
    const int index = _indexOf(key);
    if (index < 0)
        return false;
    const Entry taken = m_entries.takeAt(index);
    if (entry)
        *entry = taken;
    return true;
}

// Unlike find and take, this needs a non-null entry.
bool ZebHandleMap::takeFirst(Entry* entry)
{
    QMutexLocker lock(&m_mutex);
    if (m_entries.isEmpty())
        return false;
    *entry = m_entries.takeFirst();
    return true;
}

void ZebHandleMap::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
}

int ZebHandleMap::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.count();
}

// Callers must already hold m_mutex; it is not recursive, so locking here would deadlock.
int ZebHandleMap::_indexOf(const QString& key) const
{
    for (int i = 0; i < m_entries.count(); ++i) {
        if (m_entries.at(i).key == key)
            return i;
    }
    return -1;
}
