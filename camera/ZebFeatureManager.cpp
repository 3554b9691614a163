#include "ZebFeatureManager.h"

ZebFeatureManager::ZebFeatureManager(ZK_HANDLE handle, QObject* parent)
    : QObject(parent)
    , m_handle(handle)
{
}
