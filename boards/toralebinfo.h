#pragma once
// The descriptor of a board behind the debug probe, as probe enumeration fills it. It is copied
// into the device record and into every probe board object.
#include <cstdint>
#include <cstring>

class CToralEbInfo {
public:
    CToralEbInfo() = default;

    // Copies every field except the update-needed flag; names with a bounded copy.
    void CopyFrom(const CToralEbInfo& other)
    {
        probeKind = other.probeKind;
        std::memcpy(deviceName, other.deviceName, sizeof deviceName);
        deviceName[sizeof deviceName - 1] = '\0';
        deviceId = other.deviceId;
        std::memcpy(portName, other.portName, sizeof portName);
        portName[sizeof portName - 1] = '\0';
        comNumber = other.comNumber;
        codeStart = other.codeStart;
        ramStart = other.ramStart;
        identWord = other.identWord;
        status = other.status;
    }

    std::uint32_t probeKind = 0; // 1 'U' hardware, 2 'E' hardware, 0 unknown
    char deviceName[256] = {};   // the part's name, e.g. "QX583P2071"
    std::uint32_t deviceId = 0;  // id word of the identification record
    char portName[256] = {};     // e.g. "COM5"
    std::uint32_t comNumber = 0; // from portName with "COM%d"; 0xFFFFFFFF until read
    std::uint16_t codeStart = 0;
    std::uint16_t ramStart = 0;
    std::uint16_t identWord = 0;
    std::uint32_t status = 0;        // enumeration result of this entry
    std::uint32_t needsFwUpdate = 0; // the probe's firmware does not match
};
