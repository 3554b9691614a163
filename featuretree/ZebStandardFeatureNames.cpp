/*
 * Builds one flat list of camera feature names and keeps it as a constant that is filled while the
 * program starts. The builder appends the names group by group, and the order in the source is the
 * order in the list, with no sorting and no check for duplicates. The groups exist only in the
 * source: the result carries no marks between them, although names such as "AnalogControl" are
 * entries like the rest. The polling window hands the finished list to its add dialog each time
 * the user adds a feature.
 */
#include "ZebStandardFeatureNames.h"

#include <initializer_list>

namespace {

// One group of names, in list order.
void appendGroup(QStringList& names, std::initializer_list<const char*> group)
{
    // Each literal is copied into a QString of its own, so the list does not depend on the
    // initializer list, which is gone after the call. QLatin1String reads one character per byte,
    // so names should stay plain ASCII; a letter stored as two UTF-8 bytes would turn into two
    // wrong characters. Names are added exactly as spelled, including case and underscores, as in
    // "MFTFocus_Current". An empty group would simply add nothing.
    for (const char* name : group)
        names.append(QLatin1String(name));
}

} // namespace

// Returns a newly built list on every call and uses nothing but literals, so it works at any time,
// even while other globals are still being set up. Code that only reads the names should use
// standardFeatureNames, which saves building all the strings again. To add a name, put it into the
// fitting group at the place where it should appear; to add a group, add another appendGroup call,
// whose position decides where its names come in the list.
QStringList buildStandardFeatureNames()
{
    // The groups follow one another without gaps: the 35 acquisition names take indexes 0 to 34,
    // the 10 names for software signals and actions take 35 to 44, and the analog names start at
    // 45. Inserting a name therefore shifts all later indexes, so a position in this list should
    // not be stored as a lasting key; the name itself is the stable one. Mind the commas between
    // the literals: C++ joins neighbouring literals, so a missing comma after "Gain" would compile
    // and yield the single entry "GainGainAuto".
    QStringList names;
    // The number equals the total of all groups below, from the 35 acquisition names to the 15
    // lens names, so the list is allocated once and does not grow step by step. It is a capacity
    // and not a size: the list is still empty after this line and the first name lands at index 0.
    // It is no limit either. With more names the list allocates again, and with fewer some room
    // stays unused, so a stale number costs a little time or memory but leaves the content
    // correct.
    names.reserve(524);

    // Acquisition control
    appendGroup(names, {
        "AcquisitionControl", "AcquisitionMode", "AcquisitionStart", "AcquisitionStop", "AcquisitionAbort",
        "AcquisitionArm", "AcquisitionFrameCount", "AcquisitionBurstFrameCount", "AcquisitionFrameRate",
        "AcquisitionFrameRateEnable", "AcquisitionLineRate", "AcquisitionLineRateEnable",
        "AcquisitionStatusSelector", "AcquisitionStatus", "TriggerSelector", "TriggerMode", "TriggerSoftware",
        "TriggerSource", "TriggerActivation", "TriggerOverlap", "TriggerDelay", "TriggerDivider",
        "TriggerMultiplier", "ExposureMode", "ExposureTimeMode", "ExposureTimeSelector", "ExposureTime",
        "ExposureAuto", "MultiSlopeMode", "MultiSlopeKneePointCount", "MultiSlopeKneePointSelector",
        "MultiSlopeExposureLimit", "MultiSlopeSaturationThreshold", "MultiSlopeIntensityLimit",
        "MultiSlopeExposureGradient"
    });

    // Software signal and action control
    appendGroup(names, {
        "SoftwareSignalControl", "SoftwareSignalSelector", "SoftwareSignalPulse", "ActionControl",
        "ActionUnconditionalMode", "ActionDeviceKey", "ActionQueueSize", "ActionSelector", "ActionGroupMask",
        "ActionGroupKey"
    });

    // Analog control
    appendGroup(names, {
        "AnalogControl", "GainSelector", "Gain", "GainAuto", "GainAutoBalance", "BlackLevelSelector",
        "BlackLevel", "BlackLevelAuto", "BlackLevelAutoBalance", "WhiteClipSelector", "WhiteClip",
        "BalanceRatioSelector", "BalanceRatio", "BalanceWhiteAuto", "Gamma"
    });

    // Chunk data and test control
    appendGroup(names, {
        "ChunkDataControl", "ChunkModeActive", "ChunkSelector", "ChunkEnable", "ChunkComponentSelector",
        "ChunkComponentID", "ChunkComponentIDValue", "ChunkImageComponent", "ChunkPartSelector", "ChunkImage",
        "ChunkOffsetX", "ChunkOffsetY", "ChunkWidth", "ChunkHeight", "ChunkPixelFormat",
        "ChunkPixelDynamicRangeMin", "ChunkPixelDynamicRangeMax", "ChunkTimestamp",
        "ChunkTimestampLatchValue", "ChunkLineStatusAll", "ChunkCounterSelector", "ChunkCounterValue",
        "ChunkTimerSelector", "ChunkTimerValue", "ChunkScanLineSelector", "ChunkEncoderSelector",
        "ChunkEncoderValue", "ChunkEncoderStatus", "ChunkExposureTimeSelector", "ChunkExposureTime",
        "ChunkGainSelector", "ChunkGain", "ChunkBlackLevelSelector", "ChunkBlackLevel", "ChunkLinePitch",
        "ChunkFrameID", "ChunkSourceSelector", "ChunkSourceID", "ChunkSourceIDValue", "ChunkRegionSelector",
        "ChunkRegionID", "ChunkRegionIDValue", "ChunkTransferBlockID", "ChunkTransferStreamID",
        "ChunkTransferQueueCurrentBlockCount", "ChunkStreamChannelID", "ChunkSequencerSetActive",
        "ChunkScan3dDistanceUnit", "ChunkScan3dOutputMode", "ChunkScan3dCoordinateSystem",
        "ChunkScan3dCoordinateSystemReference", "ChunkScan3dCoordinateSelector", "ChunkScan3dCoordinateScale",
        "ChunkScan3dCoordinateOffset", "ChunkScan3dInvalidDataFlag", "ChunkScan3dInvalidDataValue",
        "ChunkScan3dAxisMin", "ChunkScan3dAxisMax", "ChunkScan3dCoordinateTransformSelector",
        "ChunkScan3dTransformValue", "ChunkScan3dCoordinateReferenceSelector",
        "ChunkScan3dCoordinateReferenceValue", "TestControl", "TestPendingAck", "TestEventGenerate"
    });

    // Color transformation control
    appendGroup(names, {
        "ColorTransformationControl", "ColorTransformationSelector", "ColorTransformationEnable",
        "ColorTransformationValueSelector", "ColorTransformationValue"
    });

    // Counter and timer control
    appendGroup(names, {
        "CounterAndTimerControl", "CounterSelector", "CounterEventSource", "CounterEventActivation",
        "CounterResetSource", "CounterResetActivation", "CounterReset", "CounterValue", "CounterValueAtReset",
        "CounterDuration", "CounterStatus", "CounterTriggerSource", "CounterTriggerActivation",
        "TimerSelector", "TimerDuration", "TimerDelay", "TimerReset", "TimerValue", "TimerStatus",
        "TimerTriggerSource", "TimerTriggerActivation"
    });

    // Device control
    appendGroup(names, {
        "DeviceControl", "DeviceType", "DeviceScanType", "DeviceVendorName", "DeviceModelName",
        "DeviceFamilyName", "DeviceManufacturerInfo", "DeviceVersion", "DeviceFirmwareVersion",
        "DeviceSerialNumber", "DeviceID", "DeviceUserID", "DeviceSFNCVersionMajor", "DeviceSFNCVersionMinor",
        "DeviceSFNCVersionSubMinor", "DeviceManifestEntrySelector", "DeviceManifestXMLMajorVersion",
        "DeviceManifestXMLMinorVersion", "DeviceManifestXMLSubMinorVersion",
        "DeviceManifestSchemaMajorVersion", "DeviceManifestSchemaMinorVersion", "DeviceManifestPrimaryURL",
        "DeviceManifestSecondaryURL", "DeviceTLType", "DeviceTLVersionMajor", "DeviceTLVersionMinor",
        "DeviceTLVersionSubMinor", "DeviceGenCPVersionMajor", "DeviceGenCPVersionMinor",
        "DeviceMaxThroughput", "DeviceConnectionSelector", "DeviceConnectionSpeed", "DeviceConnectionStatus",
        "DeviceLinkSelector", "DeviceLinkSpeed", "DeviceLinkThroughputLimitMode", "DeviceLinkThroughputLimit",
        "DeviceLinkConnectionCount", "DeviceLinkHeartbeatMode", "DeviceLinkHeartbeatTimeout",
        "DeviceLinkCommandTimeout", "DeviceStreamChannelCount", "DeviceStreamChannelSelector",
        "DeviceStreamChannelType", "DeviceStreamChannelLink", "DeviceStreamChannelEndianness",
        "DeviceStreamChannelPacketSize", "DeviceEventChannelCount", "DeviceMessageChannelCount",
        "DeviceCharacterSet", "DeviceReset", "DeviceIndicatorMode", "DeviceFeaturePersistenceStart",
        "DeviceFeaturePersistenceEnd", "DeviceRegistersStreamingStart", "DeviceRegistersStreamingEnd",
        "DeviceRegistersCheck", "DeviceRegistersValid", "DeviceRegistersEndianness",
        "DeviceTemperatureSelector", "DeviceTemperature", "DeviceClockSelector", "DeviceClockFrequency",
        "DeviceSerialPortSelector", "DeviceSerialPortBaudRate", "Timestamp", "TimestampReset",
        "TimestampLatch", "TimestampLatchValue"
    });

    // Digital I/O control
    appendGroup(names, {
        "DigitalIOControl", "LineSelector", "LineMode", "LineInverter", "LineStatus", "LineStatusAll",
        "LineSource", "LineFormat", "UserOutputSelector", "UserOutputValue", "UserOutputValueAll",
        "UserOutputValueAllMask"
    });

    // Encoder control
    appendGroup(names, {
        "EncoderControl", "EncoderSelector", "EncoderSourceA", "EncoderSourceB", "EncoderMode",
        "EncoderDivider", "EncoderOutputMode", "EncoderStatus", "EncoderTimeout", "EncoderResetSource",
        "EncoderResetActivation", "EncoderReset", "EncoderValue", "EncoderValueAtReset"
    });

    // Event control
    appendGroup(names, {
        "EventControl", "EventSelector", "EventNotification", "EventFrameTriggerData", "EventFrameTrigger",
        "EventFrameTriggerTimestamp", "EventFrameTriggerFrameID", "EventExposureEndData", "EventExposureEnd",
        "EventExposureEndTimestamp", "EventExposureEndFrameID", "EventErrorData", "EventError",
        "EventErrorTimestamp", "EventErrorFrameID", "EventErrorCode", "EventTestData", "EventTest",
        "EventTestTimestamp"
    });

    // File access control
    appendGroup(names, {
        "FileAccessControl", "FileSelector", "FileOperationSelector", "FileOperationExecute", "FileOpenMode",
        "FileAccessBuffer", "FileAccessOffset", "FileAccessLength", "FileOperationStatus",
        "FileOperationResult", "FileSize"
    });

    // Transport layer control
    appendGroup(names, {
        "Root", "Device", "TLParamsLocked", "TransportLayerControl", "PayloadSize", "DeviceTapGeometry",
        "GigEVision", "GevVersionMajor", "GevVersionMinor", "GevDeviceModeIsBigEndian", "GevDeviceClass",
        "GevDeviceModeCharacterSet", "GevPhysicalLinkConfiguration", "GevCurrentPhysicalLinkConfiguration",
        "GevActiveLinkCount", "GevSupportedOptionSelector", "GevSupportedOption", "GevInterfaceSelector",
        "GevLinkSpeed", "GevMACAddress", "GevPAUSEFrameReception", "GevPAUSEFrameTransmission",
        "GevCurrentIPConfigurationLLA", "GevCurrentIPConfigurationDHCP",
        "GevCurrentIPConfigurationPersistentIP", "GevCurrentIPAddress", "GevCurrentSubnetMask",
        "GevCurrentDefaultGateway", "GevIPConfigurationStatus", "GevFirstURL", "GevSecondURL",
        "GevNumberOfInterfaces", "GevPersistentIPAddress", "GevPersistentSubnetMask",
        "GevPersistentDefaultGateway", "GevMessageChannelCount", "GevStreamChannelCount",
        "GevHeartbeatTimeout", "GevTimestampTickFrequency", "GevTimestampControlLatch",
        "GevTimestampControlReset", "GevTimestampValue", "GevDiscoveryAckDelay", "GevIEEE1588",
        "GevIEEE1588ClockAccuracy", "GevIEEE1588Status", "GevGVCPExtendedStatusCodesSelector",
        "GevGVCPExtendedStatusCodes", "GevGVCPPendingAck", "GevGVCPHeartbeatDisable", "GevGVCPPendingTimeout",
        "GevPrimaryApplicationSwitchoverKey", "GevGVSPExtendedIDMode", "GevCCP",
        "GevPrimaryApplicationSocket", "GevPrimaryApplicationIPAddress", "GevMCPHostPort", "GevMCDA",
        "GevMCTT", "GevMCRC", "GevMCSP", "GevStreamChannelSelector", "GevSCCFGPacketResendDestination",
        "GevSCCFGAllInTransmission", "GevSCCFGUnconditionalStreaming", "GevSCCFGExtendedChunkData",
        "GevSCPDirection", "GevSCPInterfaceIndex", "GevSCPHostPort", "GevSCPSFireTestPacket",
        "GevSCPSDoNotFragment", "GevSCPSBigEndian", "GevSCPSPacketSize", "GevSCPD", "GevSCDA", "GevSCSP",
        "GevSCZoneCount", "GevSCZoneDirectionAll", "GevSCZoneConfigurationLock", "NetworkStatistics",
        "oMACControlFunctionEntity", "aPAUSEMACCtrlFramesTransmitted", "aPAUSEMACCtrlFramesReceived",
        "CameraLink", "ClConfiguration", "ClTimeSlotsCount", "CoaXPress", "CxpLinkConfigurationStatus",
        "CxpLinkConfigurationPreferred", "CxpLinkConfiguration", "CxpConnectionSelector",
        "CxpConnectionTestMode", "CxpConnectionTestErrorCount", "CxpConnectionTestPacketCount",
        "CxpPoCxpAuto", "CxpPoCxpTurnOff", "CxpPoCxpTripReset", "CxpPoCxpStatus"
    });

    // Image format control
    appendGroup(names, {
        "ImageFormatControl", "SensorWidth", "SensorHeight", "SensorShutterMode", "SensorTaps",
        "SensorDigitizationTaps", "WidthMax", "HeightMax", "RegionSelector", "RegionMode",
        "RegionDestination", "RegionIDValue", "ComponentSelector", "ComponentEnable", "ComponentIDValue",
        "ImageComponentSelector", "ImageComponentEnable", "Width", "Height", "OffsetX", "OffsetY",
        "LinePitchEnable", "LinePitch", "BinningSelector", "BinningHorizontalMode", "BinningHorizontal",
        "BinningVerticalMode", "BinningVertical", "DecimationHorizontalMode", "DecimationHorizontal",
        "DecimationVerticalMode", "DecimationVertical", "ReverseX", "ReverseY", "PixelFormat",
        "PixelFormatInfoSelector", "PixelFormatInfoID", "PixelCoding", "PixelSize", "PixelColorFilter",
        "PixelDynamicRangeMin", "PixelDynamicRangeMax", "TestPatternGeneratorSelector", "TestPattern",
        "TestImageSelector", "Deinterlacing", "ImageCompressionMode", "ImageCompressionRateOption",
        "ImageCompressionQuality", "ImageCompressionBitrate", "ImageCompressionJPEGFormatOption"
    });

    // Logic block control
    appendGroup(names, {
        "LogicBlockControl", "LogicBlockSelector", "LogicBlockFunction", "LogicBlockInputNumber",
        "LogicBlockInputSelector", "LogicBlockInputSource", "LogicBlockInputInverter", "LogicBlockLUTIndex",
        "LogicBlockLUTValue", "LogicBlockLUTValueAll", "LogicBlockLUTSelector"
    });

    // LUT control
    appendGroup(names, {
        "LUTControl", "LUTSelector", "LUTEnable", "LUTIndex", "LUTValue", "LUTValueAll"
    });

    // 3D scan control
    appendGroup(names, {
        "Scan3dControl", "Scan3dExtractionSelector", "Scan3dExtractionSource", "Scan3dExtractionMethod",
        "Scan3dDistanceUnit", "Scan3dCoordinateSystem", "Scan3dOutputMode", "Scan3dCoordinateSystemReference",
        "Scan3dCoordinateSelector", "Scan3dCoordinateScale", "Scan3dCoordinateOffset",
        "Scan3dInvalidDataFlag", "Scan3dInvalidDataValue", "Scan3dAxisMin", "Scan3dAxisMax",
        "Scan3dCoordinateTransformSelector", "Scan3dTransformValue", "Scan3dCoordinateReferenceSelector",
        "Scan3dCoordinateReferenceValue"
    });

    // Sequencer control
    appendGroup(names, {
        "SequencerControl", "SequencerMode", "SequencerConfigurationMode", "SequencerFeatureSelector",
        "SequencerFeatureEnable", "SequencerSetSelector", "SequencerSetSave", "SequencerSetLoad",
        "SequencerSetActive", "SequencerSetStart", "SequencerPathSelector", "SequencerSetNext",
        "SequencerTriggerSource", "SequencerTriggerActivation"
    });

    // Source and transfer control
    appendGroup(names, {
        "SourceControl", "SourceCount", "SourceSelector", "SourceIDValue", "TransferControl",
        "TransferSelector", "TransferControlMode", "TransferOperationMode", "TransferBlockCount",
        "TransferBurstCount", "TransferQueueMaxBlockCount", "TransferQueueCurrentBlockCount",
        "TransferQueueMode", "TransferStart", "TransferStop", "TransferAbort", "TransferPause",
        "TransferResume", "TransferTriggerSelector", "TransferTriggerMode", "TransferTriggerSource",
        "TransferTriggerActivation", "TransferStatusSelector", "TransferStatus", "TransferComponentSelector",
        "TransferStreamChannel"
    });

    // User set control
    appendGroup(names, {
        "UserSetControl", "UserSetSelector", "UserSetLoad", "UserSetSave", "UserSetDefault",
        "UserSetDefaultSelector", "UserSetFeatureSelector", "UserSetFeatureEnable"
    });

    // Lens control
    appendGroup(names, {
        "MFTLensAvailable", "MFTLensState", "MFTLensReset", "MFTLensUpdate", "MFTLensName",
        "MFTFocalLength_Current", "MFTFocus", "MFTFocus_Current", "MFTFocusUnit", "MFTAperture",
        "MFTAperture_Current", "LensControlType", "LensControlFocus", "LensControlIris",
        "LensControlLensInit"
    });

    // At this point the list holds 524 names, the last being "LensControlLensInit". Returning it
    // by value is cheap, because the local list is moved or built directly in the caller's place.
    // Later copies are cheap as well: QStringList shares its data between copies until one of them
    // is changed, so passing the list around does not duplicate the strings.
    return names;
}

// Filled once during static initialization, normally before main starts, and not changed
// afterwards, so readers need no locking once start-up is over. The order of such initialization
// across source files is not fixed: a global object elsewhere that reads this list in its
// constructor could still find it empty, and should call buildStandardFeatureNames instead. A
// const at namespace scope is private to its source file unless an earlier declaration says
// extern, so the include of the header at the top must stay for other files to link against this
// list.
const QStringList standardFeatureNames = buildStandardFeatureNames();
