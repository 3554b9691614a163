#pragma once
// PFNC codes of the pixel formats that the tests build images in.

#include <QtGlobal>

constexpr quint64 kMono8 = 0x01080001;
constexpr quint64 kMono10 = 0x01100003;
constexpr quint64 kMono12 = 0x01100005;
constexpr quint64 kMono12Packed = 0x010C0006;
constexpr quint64 kMono16 = 0x01100007;
constexpr quint64 kBayerRG8 = 0x01080009;
constexpr quint64 kBayerRG12 = 0x01100011;
constexpr quint64 kBayerGR12Packed = 0x010C002A;
constexpr quint64 kBayerGB12Packed = 0x010C002C;
constexpr quint64 kRgb24 = 0x02180000;
