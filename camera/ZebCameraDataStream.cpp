#include "ZebCameraDataStream.h"

#include "ZebSdk.h"

ZebCameraDataStream::ZebCameraDataStream(ZK_HANDLE remoteDeviceHandle, ZK_HANDLE streamHandle,
                                         QObject* parent)
    : QObject(parent)
    , m_remoteDeviceHandle(remoteDeviceHandle)
    , m_streamHandle(streamHandle)
{
}

ZebCameraDataStream::~ZebCameraDataStream()
{
    ZKStreamClose(m_streamHandle);
}
