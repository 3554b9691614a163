/*
 * Turns a camera description into the feature tree of its remote device. options() reduces the
 * description's keys to switches and sizes, and build() adds the categories in order, leaving out
 * vendor blocks that are switched off. Features get handlers that compute values, narrow limits or
 * forward changes to the camera's SimAcquisition. These handlers outlive build(), so they capture
 * indexes, numbers and pointers by value. The last steps of build() need the finished tree: they
 * push the starting format and timing and record the factory values for the user sets.
 */
#include "SimCameraProfile.h"

#include "SimCamera.h"
#include "SimFeatureBuilder.h"
#include "SimFileStore.h"
#include "SimLineProfile.h"
#include "SimNodeMap.h"
#include "SimPixelFormat.h"
#include "SimText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace {

using Value = SimFeature::Value;
using Clock = std::chrono::steady_clock;

constexpr int B = ZK_VISIBILITY_BEGINNER;
constexpr int E = ZK_VISIBILITY_EXPERT;
constexpr int G = ZK_VISIBILITY_GURU;
constexpr int I = ZK_VISIBILITY_INVISIBLE;

// Text that cannot be read as a MAC address gives 0.
int64_t mac(const std::string& text)
{
    return SimText::macAddress(text).value_or(0);
}

// An enumeration holds the position of its entry; this gives the number attached to that entry,
// such as a pixel format code or an event ID. An unknown feature name or a position outside the
// entry list gives 0.
int64_t entryValue(const SimNodeMap& m, const std::string& name)
{
    const int idx = m.find(name);
    if (idx < 0)
        return 0;
    Value v;
    m.readLocked(idx, v);
    const auto& entries = m.entriesOf(idx);
    return v.i >= 0 && v.i < int64_t(entries.size()) ? entries[size_t(v.i)].value : 0;
}

// Measured on the steady clock, so a change of the system time cannot make the simulated
// temperature or timestamp jump.
double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Shared state of the user sets: index 0 is the factory set.
struct UserSets {
    // Filled at the end of build(); while it is empty, both user-set commands refuse. Positions
    // match the entries of UserSetSelector, so UserSet1 is element 1.
    std::vector<std::vector<std::pair<std::string, std::string>>> sets;
};

// Collects the present settings as pairs of name and text, without the features whose name starts
// with UserSet. If UserSetSelector were saved as well, loading a set could move the selector
// itself.
std::vector<std::pair<std::string, std::string>> userSetValues(const SimNodeMap& m)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& kv : m.savedValuesLocked())
        if (kv.first.rfind("UserSet", 0) != 0)
            out.push_back(kv);
    return out;
}

} // namespace

// Works in two passes: first the keys, then the words of the feature list. Both the SimCamera
// constructor and build() call it, and they agree on which memories the camera has because they
// start from the same constant description.
SimCameraProfile::Options SimCameraProfile::options(const SimCamera& camera)
{
    const SimCamera::Description& d = camera.description();
    Options o;
    o.gev = d.tlType == "GEV";
    o.colour = d.colour;
    o.firmwareVersion = d.version;
    o.manufacturerInfo = "Korvane Imaging " + d.model;
    o.lines = SimLineProfile::defaultNames();
    // A features key replaces this default list and does not add to it: a GEV camera whose key
    // says just lut loses the sequencer, strobe, user sets and file access.
    std::string features = o.gev ? "lut, sequencer, strobe, userSets, fileAccess" : "userSets";
    // Names are compared without regard to case, and the last of several equal keys wins.
    for (const auto& kv : d.keys) {
        const std::string& k = kv.first;
        // Numbers that cannot be read fall back: revisions to 0, strobe channels to 2, sequencer
        // capacity to 16. Strobe channels are then held between 1 and 8, so 20 becomes 8 and 0
        // becomes 1.
        if (SimText::equalsIgnoreCase(k, "features"))
            features = kv.second;
        else if (SimText::equalsIgnoreCase(k, "defectPixelRevision"))
            o.defectPixelRevision = SimText::toInt(kv.second).value_or(0);
        else if (SimText::equalsIgnoreCase(k, "shadingRevision"))
            o.shadingRevision = SimText::toInt(kv.second).value_or(0);
        else if (SimText::equalsIgnoreCase(k, "shadingMapBuffer"))
            o.shadingMapBuffer = SimText::toBool(kv.second).value_or(true);
        else if (SimText::equalsIgnoreCase(k, "manufacturerInfo"))
            o.manufacturerInfo = kv.second;
        else if (SimText::equalsIgnoreCase(k, "firmwareVersion"))
            o.firmwareVersion = kv.second;
        else if (SimText::equalsIgnoreCase(k, "strobeChannels"))
            o.strobeChannels = std::min<int64_t>(8, std::max<int64_t>(1, SimText::toInt(kv.second).value_or(2)));
        else if (SimText::equalsIgnoreCase(k, "lines"))
            o.lines = SimText::split(kv.second, ",");
        else if (SimText::equalsIgnoreCase(k, "sequencerCapacity"))
            o.sequencerCapacity = std::max<int64_t>(1, SimText::toInt(kv.second).value_or(16));
    }
    // Cleared first, so that only the feature list can switch the user sets on.
    o.userSets = false;
    for (const std::string& f : SimText::split(features, ",; ")) {
        const std::string t = SimText::lower(f);
        o.lut = o.lut || t == "lut";
        o.sequencer = o.sequencer || t == "sequencer";
        o.strobe = o.strobe || t == "strobe";
        o.userSets = o.userSets || t == "usersets";
        o.fileAccess = o.fileAccess || t == "fileaccess";
        // A word of the list sets a revision only while it is still 0, so an explicit
        // defectPixelRevision of 2 stays 2 and defectpixel alone gives 3. For shading, the first
        // of blockshading and nushading in the list decides, as it leaves the revision nonzero for
        // the other.
        if (t == "defectpixel" && o.defectPixelRevision == 0)
            o.defectPixelRevision = 3;
        if (t == "blockshading" && o.shadingRevision == 0)
            o.shadingRevision = 5;
        if (t == "nushading" && o.shadingRevision == 0)
            o.shadingRevision = 4;
    }
    return o;
}

// The camera's memories and file store must exist before this runs. Each category() is closed by
// its own end(), and b.last() is the index of what was added last, so a handler is attached either
// before the next addition or through a saved index.
void SimCameraProfile::build(SimCamera& camera, SimNodeMap& map)
{
    const SimCamera::Description& d = camera.description();
    const Options o = options(camera);
    // A bare pointer is enough: the acquisition and the map are members of the same camera, and
    // the handlers that hold the pointer live in that map.
    SimAcquisition* acq = &camera.acquisition();
    const Clock::time_point born = Clock::now();
    // The usable area is rounded down to the steps of Width and Height, so a 1300 x 1025 sensor
    // offers 1296 x 1024. SensorWidth and SensorHeight still report the full size.
    const int64_t sw = d.sensorWidth - d.sensorWidth % 16;
    const int64_t sh = d.sensorHeight - d.sensorHeight % 2;
    SimFeatureBuilder b(map);

    // Sends the complete format whichever feature has changed, so one handler serves them all.
    // Features are looked up by name when it runs, which lets it be attached to Width before
    // OffsetX or PixelFormat has been added.
    auto pushFormat = [acq](SimNodeMap& m) {
        SimAcquisition::Format f;
        f.width = m.i("Width");
        f.height = m.i("Height");
        f.offsetX = m.i("OffsetX");
        f.offsetY = m.i("OffsetY");
        f.pixelFormat = static_cast<uint64_t>(entryValue(m, "PixelFormat"));
        f.reverseX = m.i("ReverseX") != 0;
        f.reverseY = m.i("ReverseY") != 0;
        f.testPattern = static_cast<int>(m.i("TestPattern"));
        acq->setFormat(f);
    };
    // Without a frame-rate limit the sensor runs at its read-out speed.
    auto pushTiming = [acq](SimNodeMap& m) {
        // The read-out manages 160 million pixels per second and at most 200 Hz: 1280 x 1024 gives
        // 160e6 / 1310720 = 122.07 Hz, while 640 x 480 would give 520.8 and is cut to 200.
        // Counting at least one pixel avoids a division by zero.
        const double pixels = double(std::max<int64_t>(1, m.i("Width") * m.i("Height")));
        const double sensorMax = std::min(200.0, 160e6 / pixels);
        acq->setFrameRate(m.i("AcquisitionFrameRateEnable") != 0 ? std::min(m.f("AcquisitionFrameRate"), sensorMax)
                                                                  : sensorMax);
        acq->setExposureTimeUs(m.f("ExposureTime"));
    };

    // ---- DeviceControl -----------------------------------------------------
    b.category("DeviceControl", "Device Control", B, "Information about the device and its general control.");
    b.string("DeviceVendorName", "Vendor Name", d.vendor, 32).readOnly().desc("Name of the manufacturer of the device.");
    b.string("DeviceModelName", "Model Name", d.model, 32).readOnly().desc("Model of the device.");
    b.string("DeviceManufacturerInfo", "Manufacturer Info", o.manufacturerInfo, 48).readOnly()
        .tip("Additional information from the manufacturer.");
    b.string("DeviceVersion", "Device Version", d.version, 32).readOnly().desc("Version of the device.");
    b.string("DeviceFirmwareVersion", "Firmware Version", o.firmwareVersion, 32).readOnly().vis(E)
        .desc("Version of the firmware in the device.");
    b.string("DeviceSerialNumber", "Serial Number", d.serial, 32).readOnly().desc("Serial number of the device.");
    b.string("DeviceID", "Device ID", d.serial, 32).readOnly().vis(G).tip("Unique identifier of the device (its serial number).");
    // Writable, unlike the identity strings above; SimCamera::fillInfo() reports its current value
    // as the user name.
    b.string("DeviceUserID", "Device User ID", d.userName, 16)
        .desc("User-programmable device identifier (up to 16 characters).");
    // The starting entry follows the exact text of tlType: GEV gives 0, CL 1, U3V 2, CXP 3 and
    // anything else 4, Custom. The entries must therefore keep their order.
    b.enumeration("DeviceTLType", "Transport Layer Type",
                  {{"GigEVision", "GigE Vision"}, {"CameraLink", "Camera Link"}, {"USB3Vision", "USB3 Vision"},
                   {"CoaXPress", "CoaXPress"}, {"Custom", "Custom"}},
                  o.gev ? 0 : d.tlType == "CL" ? 1 : d.tlType == "U3V" ? 2 : d.tlType == "CXP" ? 3 : 4)
        .readOnly().vis(E).desc("Transport layer type of the device.");
    b.enumeration("DeviceScanType", "Scan Type", {{"Areascan", "Area Scan"}}).readOnly().vis(E);
    b.enumeration("DeviceTemperatureSelector", "Temperature Selector", {{"Sensor", "Sensor"}, {"Mainboard", "Mainboard"}})
        .vis(E).desc("Selects the location of the temperature measurement.").streamable(false);
    const int tempSelIdx = b.last();
    b.floating("DeviceTemperature", "Device Temperature", 40.0, -40.0, 120.0).readOnly().volatileValue().unitText("C")
        .notate(1, 1).selectedBy(tempSelIdx).desc("Device temperature at the selected location, in degrees Celsius.");
    // Swings by 1.5 degrees around 41.5 for the sensor (position 0) and 46.0 for the mainboard
    // (position 1), with a period of about 44 seconds, so repeated reads see a value that moves.
    map.at(b.last()).read = [born, tempSelIdx](const SimNodeMap& m, Value& v) {
        Value sel;
        m.readLocked(tempSelIdx, sel);
        v.f = 41.5 + 4.5 * double(sel.i) + 1.5 * std::sin(secondsSince(born) / 7.0);
    };
    b.command("TimestampLatch", "Timestamp Latch").vis(E).desc("Latches the current timestamp counter into TimestampLatchValue.");
    const int latch = b.last();
    b.integer("TimestampLatchValue", "Timestamp Latch Value", 0, 0, INT64_MAX).readOnly().volatileValue().vis(E)
        .unitText("ns").desc("Timestamp value latched by TimestampLatch, in ticks of 1 ns.");
    const int latchValue = b.last();
    // Only this command stores a new value, so TimestampLatchValue stands still between two
    // latches. The counter starts at 10000000000 ns: a latch 2.5 s after the camera was built
    // stores 12500000000.
    map.at(latch).execute = [born, latchValue](SimNodeMap& m) {
        Value v;
        // The camera's counter started long before this process: beyond 32 bits.
        v.i = int64_t(0x2540BE400LL) + int64_t(secondsSince(born) * 1e9);
        m.store(latchValue, v);
        return 0;
    };
    b.command("TimestampReset", "Timestamp Reset").vis(G);
    b.command("DeviceReset", "Device Reset").vis(G).desc("Resets the device; it disappears from the bus for a while.");
    b.end();

    // ---- ImageFormatControl ----------------------------------------------------
    b.category("ImageFormatControl", "Image Format Control", B, "Size, position and format of the image.");
    b.integer("SensorWidth", "Sensor Width", d.sensorWidth, d.sensorWidth, d.sensorWidth).readOnly().vis(E).unitText("px")
        .desc("Effective width of the sensor in pixels.");
    b.integer("SensorHeight", "Sensor Height", d.sensorHeight, d.sensorHeight, d.sensorHeight).readOnly().vis(E)
        .unitText("px").desc("Effective height of the sensor in pixels.");
    b.integer("WidthMax", "Max Width", sw, 16, sw, 16).readOnly().vis(E).unitText("px");
    const int wmIdx = b.last();
    // Shows what is left beside the offset: with a usable width of 1280 and OffsetX at 64 it reads
    // 1216.
    map.at(wmIdx).read = [sw](const SimNodeMap& m, Value& v) { v.i = sw - m.i("OffsetX"); };
    b.integer("HeightMax", "Max Height", sh, 2, sh, 2).readOnly().vis(E).unitText("px");
    const int hmIdx = b.last();
    map.at(hmIdx).read = [sh](const SimNodeMap& m, Value& v) { v.i = sh - m.i("OffsetY"); };
    b.integer("Width", "Width", sw, 16, sw, 16).lockable().unitText("px").desc("Width of the image provided by the device.");
    const int width = b.last();
    // Width and OffsetX limit each other so that their sum stays within the usable width. At full
    // width the maximum of OffsetX is 0; to move the region to 320 of 1280, Width first has to
    // come down to 960. Height and OffsetY work alike.
    map.at(width).dynamicLimits = [sw](const SimNodeMap& m, SimFeature::Limits& l) { l.imax = sw - m.i("OffsetX"); };
    // A new size changes the pixel count and with it the highest frame rate, so the timing is
    // pushed along with the format. The offsets below leave the pixel count alone and push the
    // format only.
    map.at(width).changed = [pushFormat, pushTiming](SimNodeMap& m) { pushFormat(m); pushTiming(m); };
    b.integer("Height", "Height", sh, 2, sh, 2).lockable().unitText("px").desc("Height of the image provided by the device.");
    const int height = b.last();
    map.at(height).dynamicLimits = [sh](const SimNodeMap& m, SimFeature::Limits& l) { l.imax = sh - m.i("OffsetY"); };
    // Copies the handler of Width, so it has to come after the line that sets that one.
    map.at(height).changed = map.at(width).changed;
    b.integer("OffsetX", "Offset X", 0, 0, sw - 16, 16).lockable().unitText("px")
        .tip("Horizontal offset from the origin to the region of interest.");
    const int offX = b.last();
    map.at(offX).dynamicLimits = [sw](const SimNodeMap& m, SimFeature::Limits& l) { l.imax = sw - m.i("Width"); };
    map.at(offX).changed = pushFormat;
    b.integer("OffsetY", "Offset Y", 0, 0, sh - 2, 2).lockable().unitText("px")
        .tip("Vertical offset from the origin to the region of interest.");
    const int offY = b.last();
    map.at(offY).dynamicLimits = [sh](const SimNodeMap& m, SimFeature::Limits& l) { l.imax = sh - m.i("Height"); };
    map.at(offY).changed = pushFormat;
    // Links each feature to those its handlers read. Width and OffsetX, like Height and OffsetY,
    // are inputs of each other because a change of one moves the limit of the other.
    map.addInput(wmIdx, offX);
    map.addInput(hmIdx, offY);
    map.addInput(width, offX);
    map.addInput(offX, width);
    map.addInput(height, offY);
    map.addInput(offY, height);
    b.boolean("ReverseX", "Reverse X", false).vis(E).desc("Flips the image horizontally.");
    map.at(b.last()).changed = pushFormat;
    b.boolean("ReverseY", "Reverse Y", false).vis(E).desc("Flips the image vertically.");
    map.at(b.last()).changed = pushFormat;
    std::vector<SimFeature::Entry> formats;
    for (const std::string& name : d.pixelFormats) {
        // Names that SimPixelFormat does not know give code 0 and are left out. If none remains,
        // the camera offers Mono8, so PixelFormat has at least one entry for entryValue() to look
        // up.
        const uint64_t code = SimPixelFormat::fromName(name);
        if (code != 0)
            formats.push_back({name, name, int64_t(code)});
    }
    if (formats.empty())
        formats.push_back({"Mono8", "Mono8", int64_t(SimPixelFormat::Mono8)});
    b.enumerationValued("PixelFormat", "Pixel Format", formats).lockable()
        .desc("Format of the pixels provided by the device (entry values are PFNC codes).");
    const int pixelFormat = b.last();
    map.at(pixelFormat).changed = pushFormat;
    b.enumeration("PixelSize", "Pixel Size", {{"Bpp8", "8 bits"}, {"Bpp10", "10 bits"}, {"Bpp12", "12 bits"}, {"Bpp16", "16 bits"}})
        .readOnly().vis(E).desc("Significant bits per pixel of the current pixel format.");
    map.at(b.last()).read = [](const SimNodeMap& m, Value& v) {
        // The result is a position in the entry list, not a number of bits, and sizes in between
        // round up: 10 bits give 1 and 14 bits give 3, Bpp16.
        const unsigned bits = SimPixelFormat::significantBits(uint64_t(entryValue(m, "PixelFormat")));
        v.i = bits <= 8 ? 0 : bits <= 10 ? 1 : bits <= 12 ? 2 : 3;
    };
    map.addInput(b.last(), pixelFormat);
    b.enumeration("PixelColorFilter", "Pixel Color Filter",
                  {{"None", "None"}, {"BayerRG", "Bayer RG"}, {"BayerGB", "Bayer GB"}, {"BayerGR", "Bayer GR"}, {"BayerBG", "Bayer BG"}})
        .readOnly().vis(E).desc("Colour filter array of the sensor for the current pixel format.");
    map.at(b.last()).read = [](const SimNodeMap& m, Value& v) {
        // The results are positions in the entry list above; a format without one of the four
        // Bayer patterns reads as 0, None.
        switch (SimPixelFormat::bayer(uint64_t(entryValue(m, "PixelFormat")))) {
        case SimPixelFormat::Bayer::RG: v.i = 1; break;
        case SimPixelFormat::Bayer::GB: v.i = 2; break;
        case SimPixelFormat::Bayer::GR: v.i = 3; break;
        case SimPixelFormat::Bayer::BG: v.i = 4; break;
        default: v.i = 0; break;
        }
    };
    map.addInput(b.last(), pixelFormat);
    b.enumeration("TestPattern", "Test Pattern",
                  {{"Off", "Off"}, {"GreyHorizontalRamp", "Grey Horizontal Ramp"}, {"GreyVerticalRamp", "Grey Vertical Ramp"},
                   {"GreyDiagonalRampMoving", "Grey Diagonal Ramp Moving"}, {"ColorChart", "Color Chart"}})
        .vis(G).desc("Selects a test pattern instead of the sensor image.");
    // pushFormat hands on the position in the list as testPattern, so reordering the entries would
    // change which pattern is asked for.
    map.at(b.last()).changed = pushFormat;
    b.end();

    // ---- AcquisitionControl ----------------------------------------------------
    b.category("AcquisitionControl", "Acquisition Control", B, "Image acquisition and triggering.");
    b.enumeration("AcquisitionMode", "Acquisition Mode",
                  {{"Continuous", "Continuous"}, {"SingleFrame", "Single Frame"}, {"MultiFrame", "Multi Frame"}})
        .lockable().desc("Sets the acquisition mode of the device.");
    b.integer("AcquisitionFrameCount", "Acquisition Frame Count", 1, 1, 65535).vis(E);
    b.command("AcquisitionStart", "Acquisition Start").desc("Starts the acquisition of the device.");
    map.at(b.last()).execute = [acq](SimNodeMap&) {
        acq->start();
        acq->raiseEvent(SimAcquisition::AcquisitionStartEvent, 0);
        return 0;
    };
    b.command("AcquisitionStop", "Acquisition Stop").desc("Stops the acquisition of the device at the end of the current frame.");
    map.at(b.last()).execute = [acq](SimNodeMap&) {
        // Read before stop(), so that stopping an idle camera raises no AcquisitionEnd event.
        const bool wasRunning = acq->running();
        acq->stop();
        if (wasRunning)
            acq->raiseEvent(SimAcquisition::AcquisitionEndEvent, 0);
        return 0;
    };
    b.boolean("AcquisitionFrameRateEnable", "Frame Rate Enable", true).vis(E)
        .desc("Enables the frame-rate limit of AcquisitionFrameRate.");
    const int rateEnable = b.last();
    map.at(rateEnable).changed = pushTiming;
    b.floating("AcquisitionFrameRate", "Frame Rate", 30.0, 1.0, 200.0).unitText("Hz").notate(1, 2).vis(E)
        .desc("Frame rate of the acquisition, when AcquisitionFrameRateEnable is on.");
    const int rate = b.last();
    // With the limit switched off the rate is locked and plays no part: pushTiming then uses the
    // maximum of the sensor.
    map.at(rate).locked = [](const SimNodeMap& m) { return m.i("AcquisitionFrameRateEnable") == 0; };
    map.at(rate).changed = pushTiming;
    map.addInput(rate, rateEnable);
    b.floating("AcquisitionResultingFrameRate", "Resulting Frame Rate", 30.0, 0.0, 1000.0).readOnly().volatileValue()
        .unitText("Hz").notate(1, 2).vis(E).streamable(false);
    const int resultingRate = b.last();
    map.at(resultingRate).read = [acq](const SimNodeMap&, Value& v) { v.f = acq->resultingFrameRate(); };
    // The settings that pushTiming works from are linked here; ExposureTime follows further down,
    // once it has been added.
    for (int input : {rate, rateEnable, width, height})
        map.addInput(resultingRate, input);
    b.enumeration("TriggerSelector", "Trigger Selector", {{"FrameStart", "Frame Start"}, {"AcquisitionStart", "Acquisition Start"}})
        .vis(E).desc("Selects the trigger to configure.");
    const int trigSel = b.last();
    b.enumeration("TriggerMode", "Trigger Mode", {{"Off", "Off"}, {"On", "On"}}).selectedBy(trigSel)
        .desc("Controls whether the selected trigger is active.");
    b.enumeration("TriggerSource", "Trigger Source",
                  {{"Software", "Software"}, {"Line 0", "Line 0"}, {"Line 1", "Line 1"}, {"Line 2", "Line 2"}}, 1)
        .selectedBy(trigSel).desc("Source of the selected trigger.");
    const int trigSrc = b.last();
    b.enumeration("TriggerActivation", "Trigger Activation",
                  {{"RisingEdge", "Rising Edge"}, {"FallingEdge", "Falling Edge"}, {"LevelHigh", "Level High"}, {"LevelLow", "Level Low"}})
        .selectedBy(trigSel).vis(E);
    b.floating("TriggerDelay", "Trigger Delay", 0.0, 0.0, 1000000.0).selectedBy(trigSel).unitText("us").vis(E);
    b.command("TriggerSoftware", "Trigger Software").vis(E).desc("Generates a software trigger (TriggerSource Software).");
    map.at(b.last()).available = [](const SimNodeMap& m) { return m.e("TriggerSource") == "Software"; };
    map.addInput(b.last(), trigSrc);
    b.enumeration("ExposureMode", "Exposure Mode", {{"Timed", "Timed"}, {"Trigger Width", "Trigger Width"}}).vis(E)
        .desc("Sets how the exposure duration is controlled.");
    b.enumeration("ExposureAuto", "Exposure Auto", {{"Off", "Off"}, {"Once", "Once"}, {"Continuous", "Continuous"}})
        .desc("Automatic exposure control.");
    // ExposureTimeMin and ExposureTimeMax repeat these limits as fixed values, so the three
    // features have to be changed together.
    b.floating("ExposureTime", "Exposure Time", 10000.0, 10.0, 10000000.0).unitText("us").notate(1, 2).repr(1)
        .desc("Exposure time in microseconds.");
    map.at(b.last()).changed = pushTiming;
    map.addInput(resultingRate, b.last());
    b.floating("ExposureTimeMin", "Exposure Time Min", 10.0, 10.0, 10.0).readOnly().unitText("us").vis(E).notate(1, 2)
        .streamable(false);
    b.floating("ExposureTimeMax", "Exposure Time Max", 10000000.0, 10000000.0, 10000000.0).readOnly().unitText("us").vis(E)
        .notate(1, 2).streamable(false);
    b.end();

    // ---- AnalogControl ---------------------------------------------------------
    b.category("AnalogControl", "Analog Control", B, "Gain, black level, gamma and white balance.");
    // The order matters: the handler of Gain reads Red, Green and Blue as positions 1 to 3.
    // Monochrome cameras have All as their only entry.
    SimFeatureBuilder::Entries gains = {{"All", "All"}};
    if (o.colour)
        gains.insert(gains.end(), {{"Red", "Red"}, {"Green", "Green"}, {"Blue", "Blue"}});
    b.enumeration("GainSelector", "Gain Selector", gains).vis(E);
    const int gainSel = b.last();
    b.floating("Gain", "Gain", 0.0, 0.0, 24.0).selectedBy(gainSel).unitText("dB").notate(0, 1);
    const int gain = b.last();
    map.at(gain).limits.finc = 0.1;
    // The image follows Gain "All", on colour cameras plus the channel's own.
    map.at(gain).changed = [acq, gain, colour = o.colour](SimNodeMap& m) {
        // Reads the channels by position and not through GainSelector, since a change of All moves
        // all three. With All at 6 dB and Red at 1.5 dB, the red channel gets 7.5 dB.
        const double all = m.storedAt(gain, 0).f;
        if (!colour) {
            acq->setGainsDb(all, all, all);
            return;
        }
        acq->setGainsDb(all + m.storedAt(gain, 1).f, all + m.storedAt(gain, 2).f, all + m.storedAt(gain, 3).f);
    };
    b.enumeration("GainAuto", "Gain Auto", {{"Off", "Off"}, {"Once", "Once"}, {"Continuous", "Continuous"}}).vis(E);
    b.floating("BlackLevel", "Black Level", 0.0, 0.0, 255.0).vis(E).notate(1, 1).desc("Analog black level.");
    b.floating("Gamma", "Gamma", 1.0, 0.25, 4.0).vis(E).notate(1, 2).desc("Gamma correction of pixel intensity.");
    b.enumeration("BalanceRatioSelector", "Balance Ratio Selector", {{"Red", "Red"}, {"Green", "Green"}, {"Blue", "Blue"}}).vis(E);
    const int balSel = b.last();
    // The options are captured as a copy because o is local to build() and the handler runs later.
    // Monochrome cameras have the white balance features too, but as unavailable ones.
    map.at(balSel).available = [o](const SimNodeMap&) { return o.colour; };
    b.floating("BalanceRatio", "Balance Ratio", 1.0, 0.125, 8.0).selectedBy(balSel).notate(1, 3).vis(E);
    map.at(b.last()).available = map.at(balSel).available;
    b.enumeration("BalanceWhiteAuto", "Balance White Auto", {{"Off", "Off"}, {"Once", "Once"}, {"Continuous", "Continuous"}});
    map.at(b.last()).available = map.at(balSel).available;
    b.end();

    // ---- ColorTransformationControl (available on colour models only) ---------
    b.category("ColorTransformationControl", "Color Transformation Control", E, "Colour correction matrix.");
    map.at(b.last()).available = [o](const SimNodeMap&) { return o.colour; };
    b.enumeration("ColorTransformationSelector", "Color Transformation Selector",
                  {{"RGBtoRGB", "RGB to RGB"}, {"RGBtoYUV", "RGB to YUV"}, {"RGBtoYCbCr", "RGB to YCbCr"},
                   {"RGBtoHSV", "RGB to HSV"}, {"RGBtoLab", "RGB to Lab"}})
        .vis(E);
    const int ctSel = b.last();
    b.boolean("ColorTransformationEnable", "Color Transformation Enable", false).selectedBy(ctSel).vis(E);
    SimFeatureBuilder::Entries ctEntries;
    // Gains take positions 0 to 8 row by row, so Gain12 is 1 * 3 + 2 = 5, and the offsets follow
    // at 9 to 11. The limits and the unit matrix below depend on this order.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const std::string n = SimText::format("Gain%d%d", r, c);
            ctEntries.emplace_back(n, n);
        }
    for (int k = 0; k < 3; ++k)
        ctEntries.emplace_back(SimText::format("Offset%d", k), SimText::format("Offset%d", k));
    b.enumeration("ColorTransformationValueSelector", "Color Transformation Value Selector", ctEntries).selectedBy(ctSel).vis(E);
    const int ctValSel = b.last();
    b.floating("ColorTransformationValue", "Color Transformation Value", 0.0, -8.0, 8.0).selectedBy(ctSel)
        .selectedBy(ctValSel).notate(2, 4).vis(E).desc("Coefficient of the colour transformation matrix.");
    {
        SimFeature& v = map.at(b.last());
        // Gains (entries 0 to 8) -8 ... 8, offsets (9 to 11) -255 ... 255.
        v.dynamicLimits = [](const SimNodeMap& m, SimFeature::Limits& l) {
            const bool offset = m.i("ColorTransformationValueSelector") >= 9;
            l.fmin = offset ? -255.0 : -8.0;
            l.fmax = offset ? 255.0 : 8.0;
        };
        // Starts each of the five transformations as a unit matrix. The key joins both selectors,
        // the transformation from bit 20 up and the coefficient below: RGBtoYUV (1) with Gain11
        // (4) is 1048576 + 4 = 1048580. A sixth transformation would need a higher loop bound to
        // get its ones.
        for (uint64_t s = 0; s < 5; ++s)
            for (uint64_t k = 0; k < 3; ++k) {
                Value one;
                one.f = 1.0;
                v.selected[(s << 20) ^ (k * 4)] = one; // Gain00, Gain11, Gain22
            }
    }
    b.end();

    // ---- DigitalIOControl ------------------------------------------------------
    SimLineProfile::build(b, acq, born, o.lines);

    // ---- vendor: strobe ----------------------------------------------------------
    if (o.strobe) {
        b.category("StrobeControl", "Strobe Control", E, "Strobe outputs for lighting.");
        SimFeatureBuilder::Entries channels;
        // Names count from 0, so two channels are called Strobe0 and Strobe1.
        for (int64_t k = 0; k < o.strobeChannels; ++k)
            channels.emplace_back(SimText::format("Strobe%lld", (long long)k), SimText::format("Strobe%lld", (long long)k));
        b.enumeration("StrobeSelector", "Strobe Selector", channels).vis(E);
        const int sel = b.last();
        b.boolean("StrobeEnable", "Strobe Enable", false).selectedBy(sel).vis(E);
        b.floating("StrobeDuration", "Strobe Duration", 1000.0, 0.0, 1000000.0).selectedBy(sel).unitText("us").vis(E).notate(1, 1);
        // The loop below reaches this feature through b.last(), so nothing may be added in
        // between. It sets one starting value per channel: Strobe3 gets 1500 * 3 = 4500 us, while
        // Strobe0 keeps the 0 declared here.
        b.floating("StrobeDelay", "Strobe Delay", 0.0, 0.0, 1000000.0).selectedBy(sel).unitText("us").vis(E).notate(1, 1);
        // Each channel starts 1.5 ms after the one before.
        for (int64_t k = 1; k < o.strobeChannels; ++k)
            map.at(b.last()).selected[uint64_t(k)].f = 1500.0 * double(k);
        b.enumeration("StrobePolarity", "Strobe Polarity", {{"positive", "positive"}, {"negative", "negative"}}).selectedBy(sel).vis(E);
        b.end();
    }

    // ---- vendor: sequencer ---------------------------------------------------------
    if (o.sequencer) {
        b.category("SequencerControl", "Sequencer Control", E, "Pulse sequencer of the I/O board.");
        b.boolean("SeqEnable", "Sequencer Enable", false).vis(E).lockable();
        b.boolean("SeqLoop", "Sequencer Loop", false).vis(E);
        const int64_t capacity = o.sequencerCapacity;
        b.integer("SeqCount", "Sequence Count", 2, 0, capacity).vis(E)
            .desc(SimText::format("Number of sequence steps in use (at most the capacity, %lld).", (long long)capacity));
        const int count = b.last();
        b.integer("SeqSelector", "Sequence Selector", 0, 0, capacity - 1).vis(E).desc("Selects the sequence step to configure.");
        const int sel = b.last();
        // Only steps in use can be selected: a SeqCount of 2 leaves positions 0 and 1, even when
        // the capacity is 16.
        map.at(sel).dynamicLimits = [](const SimNodeMap& m, SimFeature::Limits& l) { l.imax = m.i("SeqCount") - 1; };
        map.addInput(sel, count);
        // Every segment starts as one 1 ms step (66666 ticks of the 66.67 MHz clock).
        b.integer("SeqInterval", "Sequence Interval", 66666, 1, 100000000).selectedBy(sel).unitText("ticks").vis(E);
        // Start and stop points within the starting interval of 66666 ticks: pulse A covers the
        // first half, pulse B the whole. The selector keeps a separate value of each for every
        // sequence step.
        const std::tuple<const char*, const char*, int64_t> pulses[] = {{"SeqPulseAStart", "Pulse A Start", 0},
                                                                        {"SeqPulseAStop", "Pulse A Stop", 33333},
                                                                        {"SeqPulseBStart", "Pulse B Start", 0},
                                                                        {"SeqPulseBStop", "Pulse B Stop", 66666}};
        for (const auto& p : pulses)
            b.integer(std::get<0>(p), std::get<1>(p), std::get<2>(p), 0, 100000000).selectedBy(sel).unitText("ticks").vis(G);
        b.boolean("PWMEnable", "PWM Enable", false).vis(E);
        b.integer("PWMMax", "PWM Max", 66666, 1, 100000000).selectedBy(sel).unitText("ticks").vis(G);
        // The four change points lie at the quarters of the starting PWMMax, rounded down: 66666 /
        // 4 gives 16666, and the last one is the full 66666.
        const int64_t changes[] = {16666, 33333, 49999, 66666};
        for (int k = 0; k < 4; ++k)
            b.integer(SimText::format("PWMChange%d", k), SimText::format("PWM Change %d", k), changes[k], 0, 100000000)
                .selectedBy(sel).unitText("ticks").vis(G);
        b.command("SeqTrigger", "Sequence Trigger").vis(E);
        b.enumeration("SeqTriggermode", "Sequence Trigger Mode",
                      {{"Trigger on high level", "Trigger on high level"}, {"Trigger on rising edge", "Trigger on rising edge"}})
            .readOnly().vis(E);
        b.end();
    }

    // ---- LUTControl ------------------------------------------------------------------
    if (o.lut) {
        // [Device] keys lutSize, lutValueMax and lutIndexIncrement shape the tables.
        int64_t lutSize = 4096, lutValueMax = 4095, lutIncrement = 1;
        // Values below 1 are raised to 1, which also keeps the division by lutSize further down
        // from meeting a zero. Text that is no number gives the default.
        for (const auto& kv : camera.description().keys) {
            if (SimText::equalsIgnoreCase(kv.first, "lutSize"))
                lutSize = std::max<int64_t>(1, SimText::toInt(kv.second).value_or(4096));
            else if (SimText::equalsIgnoreCase(kv.first, "lutValueMax"))
                lutValueMax = std::max<int64_t>(1, SimText::toInt(kv.second).value_or(4095));
            else if (SimText::equalsIgnoreCase(kv.first, "lutIndexIncrement"))
                lutIncrement = std::max<int64_t>(1, SimText::toInt(kv.second).value_or(1));
        }
        b.category("LUTControl", "LUT Control", E, "Look-up table applied to the pixel values.");
        SimFeatureBuilder::Entries luts = {{"Luminance", "Luminance"}};
        if (o.colour)
            luts.insert(luts.end(), {{"Red", "Red"}, {"Green", "Green"}, {"Blue", "Blue"}});
        b.enumeration("LUTSelector", "LUT Selector", luts).vis(E).lockable();
        const int sel = b.last();
        b.boolean("LUTEnable", "LUT Enable", false).selectedBy(sel).vis(E);
        b.integer("LUTIndex", "LUT Index", 0, 0, lutSize - 1, lutIncrement).selectedBy(sel).vis(G).streamable(false);
        const int index = b.last();
        // The starting value -1 lies below the allowed minimum of 0 and so marks an entry as
        // unwritten. Both selectors apply, so the mark is kept for each table and index
        // separately.
        b.integer("LUTValue", "LUT Value", -1, 0, lutValueMax).selectedBy(sel).selectedBy(index).vis(G).streamable(false);
        // Unwritten entries give the identity scaled to the output range.
        map.at(b.last()).read = [index, lutSize, lutValueMax](const SimNodeMap& m, Value& v) {
            // Computes the default when it is read and so needs no stored value for every index.
            // With 256 entries and a maximum of 4095, index 128 gives 128 * 4096 / 256 = 2048;
            // with the default sizes the result is the index itself.
            if (v.i < 0) {
                Value idx;
                m.readLocked(index, idx);
                v.i = idx.i * (lutValueMax + 1) / lutSize;
            }
        };
        // Room for 4 bytes per entry, which makes 16384 for the default 4096 entries.
        b.reg("LUTValueAll", "LUT Value All", lutSize * 4).selectedBy(sel).vis(G);
        b.end();
    }

    // ---- EventControl ------------------------------------------------------------------
    b.category("EventControl", "Event Control", E, "Events sent by the device.");
    // Starts at position 5, FrameStart. The entry values go to the acquisition as event IDs, so
    // the last two are taken from its own constants.
    b.enumerationValued("EventSelector", "Event Selector",
                        {{"SequenceDone", "Sequence Done", 0x9000}, {"AcquisitionError", "Acquisition Error", 0x9001},
                         {"FrameTransferStart", "Frame Transfer Start", 0x9002}, {"FrameTransferEnd", "Frame Transfer End", 0x9003},
                         {"FrameTrigger", "Frame Trigger", 0x9004}, {"FrameStart", "Frame Start", 0x9005},
                         {"FrameEnd", "Frame End", 0x9006}, {"ExposureStart", "Exposure Start", 0x9007},
                         {"ExposureEnd", "Exposure End", 0x9008},
                         {"AcquisitionStart", "Acquisition Start", SimAcquisition::AcquisitionStartEvent},
                         {"AcquisitionEnd", "Acquisition End", SimAcquisition::AcquisitionEndEvent}},
                        5)
        .vis(E).desc("Selects the event to configure (entry values are the event IDs).");
    const int evSel = b.last();
    b.enumeration("EventNotification", "Event Notification", {{"Off", "Off"}, {"On", "On"}}).selectedBy(evSel).vis(E)
        .desc("Sends the selected event while On.");
    // The camera raises AcquisitionStart/End, FrameStart/End and ExposureStart/End itself.
    map.at(b.last()).changed = [acq](SimNodeMap& m) {
        // The selector holds a position, so entryValue() is needed to get the ID: position 5
        // becomes 0x9005.
        acq->setEventNotification(static_cast<uint16_t>(entryValue(m, "EventSelector")), m.e("EventNotification") == "On");
    };
    b.end();

    // ---- UserSetControl ----------------------------------------------------------------------
    auto userSets = std::make_shared<UserSets>();
    // The store is created even without user sets, since the end of build() fills it in either
    // case. The load and save handlers share it and keep it alive.
    if (o.userSets) {
        b.category("UserSetControl", "User Set Control", B, "Saving and loading of the device's settings.");
        b.enumeration("UserSetSelector", "User Set Selector", {{"Default", "Default"}, {"UserSet1", "User Set 1"}, {"UserSet2", "User Set 2"}})
            .desc("Selects the user set to load, save or configure.");
        const int sel = b.last();
        b.command("UserSetLoad", "User Set Load").lockable().desc("Loads the selected user set into the device.");
        map.at(b.last()).execute = [userSets, sel](SimNodeMap& m) {
            Value s;
            m.readLocked(sel, s);
            // Position 0, the factory set, may be loaded although it cannot be saved. The result
            // of applying the texts becomes the result of the command.
            if (s.i < 0 || size_t(s.i) >= userSets->sets.size())
                return int(ZK_ERR_NOT_AVAILABLE);
            return m.applyTextsLocked(userSets->sets[size_t(s.i)]);
        };
        b.command("UserSetSave", "User Set Save").desc("Saves the current settings into the selected user set.");
        map.at(b.last()).execute = [userSets, sel](SimNodeMap& m) {
            Value s;
            m.readLocked(sel, s);
            if (s.i <= 0 || size_t(s.i) >= userSets->sets.size())
                return int(ZK_ERR_ACCESS_DENIED); // the factory set is read-only
            // The new list replaces the old one as a whole. It is held in memory only, so saved
            // sets are gone when the camera object ends.
            userSets->sets[size_t(s.i)] = userSetValues(m);
            return 0;
        };
        b.enumeration("UserSetDefault", "User Set Default", {{"Default", "Default"}, {"UserSet1", "User Set 1"}, {"UserSet2", "User Set 2"}})
            .vis(E).desc("Selects the user set loaded at power-up.");
        b.end();
    }

    // ---- FileAccessControl ------------------------------------------------------------------------
    if (o.fileAccess) {
        b.category("FileAccessControl", "File Access Control", G, "Access to the files of the device.");
        // The camera's file store (null only for a camera without file access).
        const std::shared_ptr<SimFileStore> files = camera.files();
        const SimFileStore::Description store = files ? files->description() : SimFileStore::Description();
        // FileSelector here and FilesystemFreeSize further down exist only if the description has
        // them, so code that uses them must cope with a missing feature.
        if (store.hasSelector) {
            SimFeatureBuilder::Entries entries;
            for (const std::string& e : store.selectors)
                entries.emplace_back(e, e);
            b.enumeration("FileSelector", "File Selector", entries).vis(G).streamable(false)
                .desc("Selects the file or the class of files to work on.");
        }
        b.enumeration("FileOperationSelector", "File Operation Selector",
                      {{"Open", "Open"}, {"Close", "Close"}, {"Read", "Read"}, {"Write", "Write"}, {"Delete", "Delete"}})
            .vis(G).streamable(false);
        b.command("FileOperationExecute", "File Operation Execute").vis(G);
        const int exec = b.last();
        b.enumeration("FileOpenMode", "File Open Mode", {{"Read", "Read"}, {"Write", "Write"}, {"ReadWrite", "Read Write"}})
            .vis(G).streamable(false);
        // The length of the buffer and the maximum of FileAccessLength are the same 1024 bytes and
        // have to be changed together.
        b.reg("FileAccessBuffer", "File Access Buffer", 1024).vis(G);
        b.integer("FileAccessOffset", "File Access Offset", 0, 0, 16 << 20).vis(G).streamable(false);
        b.integer("FileAccessLength", "File Access Length", 0, 0, 1024).vis(G).streamable(false);
        b.enumeration("FileOperationStatus", "File Operation Status", {{"Success", "Success"}, {"Failure", "Failure"}})
            .readOnly().vis(G);
        b.integer("FileOperationResult", "File Operation Result", 0, 0, INT64_MAX).readOnly().vis(G);
        map.at(exec).execute = [](SimNodeMap& m) {
            m.storeInt("FileOperationStatus", 0);
            m.storeInt("FileOperationResult", 0);
            return 0;
        };
        // The user-file list and the free space, read from the store.
        b.integer("FilenameCount", "File Name Count", 0, 0, INT64_MAX).readOnly().volatileValue().vis(G)
            .desc("Number of user files.");
        map.at(b.last()).read = [files](const SimNodeMap&, Value& v) { v.i = files ? files->count() : 0; };
        b.integer("FilenameIndex", "File Name Index", 0, 0, 0).vis(G).streamable(false)
            .desc("Selects the user file that Filename and FileSize show.");
        const int fidx = b.last();
        // Follows the present number of files: three files allow positions 0 to 2. An empty store
        // would give -1, below the minimum, so the maximum is held at 0.
        map.at(fidx).dynamicLimits = [files](const SimNodeMap&, SimFeature::Limits& l) {
            l.imax = std::max<int64_t>(0, (files ? files->count() : 0) - 1);
        };
        b.string("Filename", "File Name", "", 256).readOnly().volatileValue().dependsOn(fidx).vis(G)
            .desc("Name of the user file at FilenameIndex.");
        map.at(b.last()).read = [files](const SimNodeMap& m, Value& v) {
            v.s = files ? files->nameAt(m.i("FilenameIndex")) : std::string();
        };
        b.integer("FileSize", "File Size", 0, 0, INT64_MAX).readOnly().volatileValue().dependsOn(fidx).unitText("B")
            .vis(G).desc("Size of the user file at FilenameIndex.");
        map.at(b.last()).read = [files](const SimNodeMap& m, Value& v) {
            v.i = files ? files->sizeAt(m.i("FilenameIndex")) : 0;
        };
        if (store.hasFreeSize) {
            b.integer("FilesystemFreeSize", "File System Free Size", 0, 0, INT64_MAX).readOnly().volatileValue()
                .unitText("B").vis(G).desc("Free space of the device's file system.");
            map.at(b.last()).read = [files](const SimNodeMap&, Value& v) { v.i = files ? files->freeSize() : 0; };
        }
        b.end();
    }

    // ---- vendor: defect pixel correction --------------------------------------------------------------
    if (o.defectPixelRevision > 0) {
        b.category("DefectPixelCorrection", "Defect Pixel Correction", E, "Correction of defect pixels from a map.");
        b.integer("DefectPixelCorrection_Revision", "Defect Pixel Correction Revision", o.defectPixelRevision,
                  o.defectPixelRevision, o.defectPixelRevision).readOnly().vis(G);
        b.boolean("DefectPixelCorrectionEnable_Control", "Defect Pixel Correction Enable", false).vis(E).lockable();
        b.integer("DefectPixelCorrection_MapSelect", "Defect Pixel Map Select", 0, 0, 1).vis(E).lockable()
            .desc("0 factory map, 1 custom map.");
        const int sel = b.last();
        // Both sizes come from the camera's map memory (also behind its registers).
        const std::shared_ptr<SimDefectPixelMemory> memory = camera.defectPixels();
        const int64_t capacity = memory ? memory->capacity() : 0;
        b.integer("DefectPixelCorrection_MapSize", "Defect Pixel Map Size", 0, 0, capacity).readOnly().dependsOn(sel)
            .vis(E).unitText("px");
        // Asks the memory at each read, so a map changed through the registers shows its new size
        // here. The capacity, in contrast, is taken once while building.
        map.at(b.last()).read = [memory](const SimNodeMap& m, SimFeature::Value& v) {
            v.i = memory ? memory->size(m.i("DefectPixelCorrection_MapSelect")) : 0;
        };
        b.integer("DefectPixelCorrection_MapMaxSize", "Defect Pixel Map Max Size", capacity, capacity, capacity)
            .readOnly().vis(G).unitText("px");
        b.end();
    }

    // ---- vendor: shading correction -------------------------------------------------------------------
    if (o.shadingRevision > 0) {
        b.category("ShadingCorrection", "Shading Correction", E,
                   o.shadingRevision == 4 ? "Non-uniform shading correction." : "Block shading correction.");
        b.integer("Shading_Revision", "Shading Revision", o.shadingRevision, o.shadingRevision, o.shadingRevision)
            .readOnly().vis(G);
        b.boolean("Shading_Control", "Shading Enable", false).vis(E).lockable();
        b.integer("Shading_MapSelect", "Shading Map Select", 0, 0, 2).vis(E).lockable().desc("Selects the active shading map.");
        // Revision 4: the register over the selected map of the shading memory.
        const std::shared_ptr<SimShadingMemory> memory = camera.shading();
        // The register needs revision 4, the shadingMapBuffer option and the memory itself. Once
        // it is built, SimCamera::buildRegisters() finds it by name and ties it to the block of
        // map data in the register space.
        if (o.shadingRevision == 4 && o.shadingMapBuffer && memory) {
            b.reg("Shading_MapBuffer", "Shading Map Buffer", 0).vis(G).volatileValue();
            SimFeature& buffer = map.at(b.last());
            // Replaces the length of 0 from the declaration with that of one whole map.
            buffer.limits.imax = int64_t(memory->mapBytes());
            buffer.read = [memory](const SimNodeMap& m, SimFeature::Value& v) {
                // A read delivers the complete selected map. The string gets its full size first,
                // because the memory copies straight into its characters.
                v.s.assign(size_t(memory->mapBytes()), '\0');
                memory->read(m.i("Shading_MapSelect"), 0, reinterpret_cast<uint8_t*>(&v.s[0]), v.s.size());
            };
            buffer.write = [memory](SimNodeMap& m, const SimFeature::Value& v) {
                // A write begins at offset 0 of the selected map. Shorter data changes only the
                // start of the map, bytes beyond its end are dropped, and a refusal by the memory
                // becomes ZK_ERR_INVALID_VALUE.
                const uint64_t length = std::min<uint64_t>(v.s.size(), memory->mapBytes());
                return memory->write(m.i("Shading_MapSelect"), 0, reinterpret_cast<const uint8_t*>(v.s.data()), length)
                    ? int(ZK_SUCCESS)
                    : int(ZK_ERR_INVALID_VALUE);
            };
        }
        b.end();
    }

    // ---- TransportLayerControl --------------------------------------------------------------------------
    b.category("TransportLayerControl", "Transport Layer Control", E, "Transport-layer settings of the device.");
    b.integer("PayloadSize", "Payload Size", 0, 0, INT64_MAX).readOnly().unitText("B").vis(E)
        .desc("Bytes of one image as transferred.");
    const int payload = b.last();
    // Left to the acquisition, which has the format from pushFormat. Width, Height and PixelFormat
    // are linked below because each of them changes the number of bytes.
    map.at(payload).read = [acq](const SimNodeMap&, Value& v) { v.i = int64_t(acq->payloadSize()); };
    map.addInput(payload, width);
    map.addInput(payload, height);
    map.addInput(payload, pixelFormat);
    b.integer("TLParamsLocked", "TL Params Locked", 0, 0, 1).vis(I).streamable(false)
        .desc("Locks the features that must not change during acquisition.");
    // Opened inside TransportLayerControl, hence the two end() calls after its features. It is
    // built for every camera and marked unavailable where the transport layer is not GEV.
    b.category("GigEVision", "GigE Vision", E);
    map.at(b.last()).available = [o](const SimNodeMap&) { return o.gev; };
    const int64_t ip = SimText::ipv4(d.ipAddress), mask = SimText::ipv4(d.subnet.empty() ? "255.255.255.0" : d.subnet);
    // Keeps the network part of the camera's address and sets the lowest bit: with a 24-bit mask,
    // a last byte of 20 becomes 1. Without an address the gateway is 0. An empty subnet has been
    // replaced by a 24-bit mask one line earlier.
    const int64_t gateway = ip != 0 ? ((ip & mask) | 1) : 0;
    b.integer("GevMACAddress", "MAC Address", mac(d.macAddress), 0, 0xFFFFFFFFFFFFLL).readOnly().repr(ZK_REPRESENTATION_MAC).vis(E);
    b.integer("GevCurrentIPAddress", "Current IP Address", ip, 0, 0xFFFFFFFFLL).readOnly().repr(ZK_REPRESENTATION_IPV4)
        .vis(E);
    b.integer("GevCurrentSubnetMask", "Current Subnet Mask", mask, 0, 0xFFFFFFFFLL).readOnly().repr(ZK_REPRESENTATION_IPV4)
        .vis(E);
    b.integer("GevCurrentDefaultGateway", "Current Default Gateway", gateway, 0, 0xFFFFFFFFLL).readOnly()
        .repr(ZK_REPRESENTATION_IPV4).vis(E);
    // The persistent settings start equal to the current ones but can be written; the current ones
    // are separate read-only features and do not follow such a write.
    b.integer("GevPersistentIPAddress", "Persistent IP Address", ip, 0, 0xFFFFFFFFLL).repr(ZK_REPRESENTATION_IPV4).vis(G);
    b.integer("GevPersistentSubnetMask", "Persistent Subnet Mask", mask, 0, 0xFFFFFFFFLL).repr(ZK_REPRESENTATION_IPV4).vis(G);
    b.integer("GevPersistentDefaultGateway", "Persistent Default Gateway", gateway, 0, 0xFFFFFFFFLL)
        .repr(ZK_REPRESENTATION_IPV4).vis(G);
    b.integer("GevSCDA", "Stream Channel Destination Address", (ip & mask) | 1, 0, 0xFFFFFFFFLL).repr(ZK_REPRESENTATION_IPV4)
        .vis(G).streamable(false);
    b.integer("GevMCDA", "Message Channel Destination Address", (ip & mask) | 1, 0, 0xFFFFFFFFLL).repr(ZK_REPRESENTATION_IPV4)
        .vis(G).streamable(false);
    b.integer("GevHeartbeatTimeout", "Heartbeat Timeout", 3000, 500, 600000).unitText("ms").vis(E).streamable(false);
    b.integer("GevSCPSPacketSize", "Packet Size", 1500, 576, 9000, 4).unitText("B").vis(G);
    b.integer("GevTimestampTickFrequency", "Timestamp Tick Frequency", 1000000000LL, 1000000000LL, 1000000000LL).readOnly()
        .unitText("Hz").vis(E);
    b.end();
    b.end();

    // ---- nodes outside the Root tree -----------------------------------------------------------------
    SimFeature port(SimFeature::Register, "Device", "Device Port");
    port.vis(I).desc("Register port of the device.");
    // The feature is moved into the map, so it has to be set up completely before this call. It
    // stands outside the categories built above.
    b.outside(std::move(port), "Port");
    SimFeature helper(SimFeature::Integer, "WidthMaxHelper", "Width Max Helper");
    helper.vis(I).readOnly();
    // Holds the usable sensor width as a fixed number; unlike WidthMax it does not shrink with
    // OffsetX.
    helper.limits.imax = sw;
    helper.value.i = sw;
    b.outside(std::move(helper), "Helpers");

    // Both functions read features from several categories by name, so they can run only now that
    // these have all been added. After this, the changed handlers keep the acquisition up to date.
    pushFormat(map);
    pushTiming(map);
    // The factory values, and user sets that start equal to them.
    std::vector<std::pair<std::string, std::string>> factory;
    // Taken last, so that it covers every category. Names that start with UserSet are left out, as
    // in userSetValues().
    for (auto& kv : map.writableValues())
        if (kv.first.rfind("UserSet", 0) != 0)
            factory.push_back(kv);
    // One copy each for Default, UserSet1 and UserSet2, so loading a set that was never saved
    // brings back the factory values. The count has to match the entries of UserSetSelector.
    userSets->sets.assign(3, factory);
}
