/*
 * Programs the QX9345's flash by toggling parallel-port bits: each instruction is a 32-bit word
 * sent bit by bit while the answer is sampled from the status port. A transaction builds a
 * Session, calibrates its delays, runs the requested actions and then releases the port whatever
 * the result. Session::Run starts with a reset and word alignment, repeats them during long jobs,
 * and returns early on an abort or a lost chip. A mutex guards the trace of this traffic. The
 * flash test repeats whole program-and-verify transactions and passes its progress state through a
 * global.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "pport/internal.h"
#include "pport/qxpport.h"

namespace {

constexpr std::uint32_t kPageBytes = 128;
constexpr std::uint32_t kPages = 256;
constexpr std::uint32_t kEnable = 0xAC530000u;

// The serial trace: one line per instruction, reset and alignment pulse.
std::FILE* g_trace = nullptr;
std::mutex g_traceMutex;

// Opens the trace on first use, emptying an older file; if that fails, the line is dropped and the
// next call tries again. The lock covers the whole line, so lines from several threads do not mix.
// Text beyond 255 characters is cut.
void TraceLine(const char* format, ...)
{
    std::lock_guard<std::mutex> lock(g_traceMutex);
    if (!g_trace) {
        const auto path = vnt::paths::StateDir() / "qxprog.dmp";
        g_trace = std::fopen(path.c_str(), "wb");
        if (!g_trace)
            return;
    }
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fputs(line, g_trace);
    std::fputs("\r\n", g_trace);
}

void FlushTrace()
{
    std::lock_guard<std::mutex> lock(g_traceMutex);
    if (g_trace)
        std::fflush(g_trace);
}

int TraceTime()
{
    vnt::portio::TimeSource& t = vnt::pport::Time();
    const std::int64_t f = t.Frequency();
    return f > 0 ? static_cast<int>(static_cast<std::int32_t>(t.Now() * 1000 / f)) : 0;
}

// Turns a sent word back into text by its leading bits. The mask 0xF7000000 leaves out bit 27
// because that bit carries the lowest address bit: 0x48000441 is a page load of 0x41 at 1 + 2 * 1
// = 3.
void TraceInstruction(std::uint32_t w, std::uint32_t rx)
{
    char text[96];
    if ((w >> 16) == 0xAC53)
        std::snprintf(text, sizeof text, "Programming enable");
    else if ((w >> 16) == 0xAC5D)
        std::snprintf(text, sizeof text, "Set flash timing to %d", static_cast<int>(w & 0x3F));
    else if ((w & 0xFFE00000u) == 0xAC800000u)
        std::snprintf(text, sizeof text, "Chip erase");
    else if ((w & 0xF7000000u) == 0x40000000u)
        std::snprintf(text, sizeof text, "Load program memory page with 0x%02x @ 0x%02x", w & 0xFF,
                      ((w >> 27) & 1) + 2 * ((w >> 10) & 0x3F));
    else if ((w >> 24) == 0x4C)
        std::snprintf(text, sizeof text, "Write program memory page to flash page 0x%02x", (w >> 16) & 0xFF);
    else if ((w & 0xF7000000u) == 0x20000000u)
        std::snprintf(text, sizeof text, "Read program memory @ 0x%04x: 0x%02x",
                      ((w >> 27) & 1) + 2 * ((w >> 10) & 0x3FFF), rx & 0xFF);
    else if ((w & 0xFFE00000u) == 0xACE00000u)
        std::snprintf(text, sizeof text, "Write lock bits: 0x%02x", w & 0xFF);
    else if ((w >> 24) == 0x58)
        std::snprintf(text, sizeof text, "Read lock bits: 0x%02x", rx & 0xFF);
    else if ((w >> 24) == 0x30)
        std::snprintf(text, sizeof text, "Read signature byte from %d: 0x%02x", static_cast<int>((w >> 8) & 7),
                      rx & 0xFF);
    else
        std::snprintf(text, sizeof text, "Unknown command");
    TraceLine("%5d: TX(%08x) RX(%08x) %s", TraceTime(), w, rx, text);
}

// The upper six bits select the name and the lower two are the revision, so 6 gives the second
// name with Rev 2.
std::string DeviceText(std::uint8_t s)
{
    const char* name = (s & 0xFC) == 0 ? "Brelund QX9345" : (s & 0xFC) == 4 ? "Zensys MF" : "Unknown device";
    return std::string(name) + " (Rev " + std::to_string(s & 3) + ")";
}

// One conversation with the chip. Calibrate must come before Run, as the delays are zero until
// then. base_ is the data port, base_ + 1 is read for answers.
class Session {
public:
    Session(std::uint16_t base, qxpportProgressCallback callback)
        : base_(base), time_(vnt::pport::Time()), callback_(callback)
    {
    }

    // Times 1000 rounds of port accesses and 1000 of the counting loop to find how many loop
    // rounds fill half a clock period. With f = 10,000,000, spiHz = 100,000, d1 = 30,000 and d2 =
    // 100, p_ is (100,000 - 30,000) / 100 / 2 = 350, and r_ is 1000, the rounds in 10
    // microseconds. Without a frequency both are 0 and transfers run undelayed.
    void Calibrate(std::uint32_t spiHz)
    {
        const std::int64_t f = time_.Frequency();
        if (f <= 0) {
            p_ = r_ = 0;
            return;
        }
        time_.SleepMs(10);
        std::int64_t t0 = time_.Now();
        for (int i = 0; i < 1000; ++i) {
            // The same write, read, write as one bit in Transfer, so d1 is the port's own share of
            // 1000 bits.
            qxpportWrite(base_, 0xC8);
            qxpportRead(static_cast<std::uint16_t>(base_ + 1));
            qxpportWrite(base_, 0xC8);
        }
        const std::int64_t d1 = time_.Now() - t0;
        t0 = time_.Now();
        for (int i = 0; i < 1000; ++i)
            time_.CountLoop(1);
        // A counter too coarse to see 1000 rounds counts them as one tick.
        const std::int64_t d2 = std::max<std::int64_t>(time_.Now() - t0, 1);
        const std::int64_t hz = spiHz ? spiHz : 1;
        p_ = std::max<std::int64_t>((f * 1000 / hz - d1) / d2 / 2, 0);
        r_ = std::max<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(f * 1000 / d2) * 1e-5), 0);
    }

    bool Progress(const char* text, int percent) { return !callback_ || callback_(text, percent) != 0; }

    // Sends the highest bit first and collects the answer in the same order, so the reply during
    // the last byte lands in bits 7-0. Data is put on bit 0x20 while clock bit 0x10 is low, the
    // answer is sampled, and then the clock rises.
    std::uint32_t Transfer(std::uint32_t w, bool read)
    {
        const std::int64_t extra = read ? r_ : 0;
        std::uint32_t answer = 0;
        unsigned bit = 0;
        for (int i = 0; i < 32; ++i) {
            bit = (w >> (31 - i)) & 1u;
            qxpportWrite(base_, static_cast<std::uint8_t>(0x49 + bit * 0x20));
            // In a read, the wait before sampling the first bit of the last byte, which carries
            // the data, is r_ instead of p_.
            Delay(extra != 0 && i == 24 ? extra : p_);
            answer = (answer << 1) | ((qxpportRead(static_cast<std::uint16_t>(base_ + 1)) >> 5) & 1u);
            qxpportWrite(base_, static_cast<std::uint8_t>(0x59 + bit * 0x20));
            Delay(p_);
        }
        Delay(p_);
        qxpportWrite(base_, static_cast<std::uint8_t>(0x49 + bit * 0x20));
        TraceInstruction(w, answer);
        return answer;
    }

    // Resets the chip and sends programming enable until the third answer byte repeats 0x53, the
    // second byte sent. Each miss adds one clock pulse, which shifts the word boundary by one bit,
    // so 32 tries cover every alignment of a word. In simulation mode a missing echo still counts
    // as success.
    bool ResetAndSync()
    {
        qxpportWrite(base_, 0xC9);
        qxpportWaitAtLeast(300);
        qxpportWrite(base_, 0x09);
        TraceLine("%5d: Resetting device", TraceTime());
        time_.SleepMs(1);
        qxpportWrite(base_, 0x49);
        bool inStep = false;
        for (int i = 0; i < 32 && !inStep; ++i) {
            if (((Transfer(kEnable, false) >> 8) & 0xFF) == 0x53) {
                inStep = true;
                break;
            }
            Delay(p_);
            qxpportWrite(base_, 0x49);
            Delay(p_);
            qxpportWrite(base_, 0x59);
            TraceLine("%5d: Sending extra clock pulse to synchronize word alignment", TraceTime());
        }
        FlushTrace();
        return inStep || vnt::pport::SimulationMode();
    }

    void Release()
    {
        qxpportWrite(base_, 0x89);
        qxpportWrite(base_, 0xC8);
        qxpportWrite(static_cast<std::uint16_t>(base_ + 2), 0);
        FlushTrace();
    }

    std::uint32_t Run(Mem8051* mem, float xtalHz, std::uint32_t action, std::uint32_t lockBits, char** deviceName);

private:
    void Delay(std::int64_t rounds)
    {
        if (rounds > 0)
            time_.CountLoop(rounds);
    }

    std::uint16_t base_;
    vnt::portio::TimeSource& time_;
    qxpportProgressCallback callback_;
    std::int64_t p_ = 0;
    std::int64_t r_ = 0;
};

// The image's pages may be larger or smaller than the chip's 128 bytes, so each overlapping flag
// is tested. Page 3 holds bytes 384 to 511: a pageShift of 6 tests flags 6 and 7, a pageShift of 8
// tests flag 1.
bool PageFlagged(const Mem8051* mem, std::uint32_t page)
{
    if (!mem->pageFlags)
        return false;
    const std::uint32_t first = (page * kPageBytes) >> mem->pageShift;
    const std::uint32_t last = (page * kPageBytes + kPageBytes - 1) >> mem->pageShift;
    for (std::uint32_t f = first; f <= last; ++f)
        if (mem->pageFlags[f])
            return true;
    return false;
}

// The lowest address bit goes to bit 27 and the others start at bit 10: address 5 becomes
// 0x28000800.
std::uint32_t ReadWord(std::uint32_t a)
{
    return 0x20000000u + ((a & 1) << 27) + (a >> 1) * 0x400;
}

// Works in a fixed order: signature, program, read or verify, lock bits. A signature request
// returns the signature byte and a lock bit request the bits themselves; other outcomes are result
// codes, which have the top bit set. The caller has already refused a null mem where the image is
// needed.
std::uint32_t Session::Run(Mem8051* mem, float xtalHz, std::uint32_t action, std::uint32_t lockBits, char** deviceName)
{
    constexpr std::uint32_t kAbort = QXPPORT_USER_ABORT;
    // The clock in steps of 640 kHz, plus one, cut to a whole number: 24 MHz gives 37.5 + 1, so
    // 38.
    const std::uint32_t timing = 0xAC5D0000u + (static_cast<std::uint32_t>(xtalHz * 1.5625e-6 + 1.0) & 0x3F);
    char text[96];

    if (!Progress("Checking for device.", 0))
        return kAbort;
    if (!ResetAndSync())
        return QXPPORT_NO_DEVICE;

    if (deviceName || (action & QXPPORT_ACTION_SIGNATURE)) {
        if (!Progress("Reading signature byte.", 0))
            return kAbort;
        const std::uint8_t signature = static_cast<std::uint8_t>(Transfer(0x30000500u, true));
        if (deviceName)
            *deviceName = strdup(DeviceText(signature).c_str());
        if (action & QXPPORT_ACTION_SIGNATURE)
            return signature;
    }

    // The flagged pages of the chip's 32 KB; their count paces the progress.
    std::vector<std::uint32_t> pages;
    if (mem)
        for (std::uint32_t p = 0; p < kPages; ++p)
            if (PageFlagged(mem, p))
                pages.push_back(p);

    if (action & QXPPORT_ACTION_PROGRAM) {
        if (!Progress("Setting write cycle time.", 0))
            return kAbort;
        Transfer(timing, false);
        if (!Progress("Erasing Memory.", 1))
            return kAbort;
        Transfer(0xAC800000u, false);
        // The erase gets 350 ms to finish before the reset; after that reset the timing is sent
        // again.
        time_.SleepMs(350);
        if (!ResetAndSync())
            return QXPPORT_NO_DEVICE;
        if (!Progress("Setting write cycle time.", 0))
            return kAbort;
        Transfer(timing, false);
        // Programming reports 10 to 60 percent when verification follows and takes the rest,
        // otherwise 10 to 100. The third of 4 pages then shows 10 + 50 * 2 / 4 = 35.
        const int span = (action & QXPPORT_ACTION_VERIFY) ? 50 : 90;
        for (std::uint32_t done = 0; done < pages.size(); ++done) {
            const std::uint32_t p = pages[done];
            std::snprintf(text, sizeof text, "Programming Memory. (Page 0x%02X)", p);
            if (!Progress(text, 10 + static_cast<int>(span * done / pages.size())))
                return kAbort;
            // All 128 bytes are loaded, unwritten ones as the image holds them, before one
            // instruction writes the page.
            for (std::uint32_t i = 0; i < kPageBytes; ++i)
                Transfer(0x40000000u + ((i & 1) << 27) + (i >> 1) * 0x400 + mem->image[p * kPageBytes + i], false);
            Transfer(0x4C000000u + p * 0x10000, false);
            qxpportWaitAtLeast(4000);
            // A chip lost on the way is reported, not taken for programmed.
            if ((done + 1) % 10 == 9) {
                // Reached after the 9th, 19th, 29th flagged page and so on; the timing must follow
                // each reset before more pages are written.
                if (!ResetAndSync())
                    return QXPPORT_NO_DEVICE;
                Transfer(timing, false);
            }
        }
    }

    if (action == QXPPORT_ACTION_READ) {
        // The old contents are released first, so mem must already be initialized. After an abort
        // it holds just the pages read so far.
        Mem8051Destroy(mem);
        Mem8051Init(mem, 7);
        for (std::uint32_t n = 0; n < kPages; ++n) {
            std::snprintf(text, sizeof text, "%s (Page 0x%02X).", "Reading", n);
            if (!Progress(text, static_cast<int>(100 * n / kPages)))
                return kAbort;
            std::uint8_t bytes[kPageBytes];
            for (std::uint32_t i = 0; i < kPageBytes; ++i)
                bytes[i] = static_cast<std::uint8_t>(Transfer(ReadWord(n * kPageBytes + i), true));
            qxpportWriteTo8051Mem(mem, bytes, static_cast<std::uint16_t>(n * kPageBytes), kPageBytes);
            if ((n + 1) % 10 == 9 && !ResetAndSync())
                return QXPPORT_NO_DEVICE;
        }
    } else if (action & QXPPORT_ACTION_VERIFY) {
        if (!ResetAndSync())
            return QXPPORT_NO_DEVICE;
        // Marks the addresses the image really defines, so that unwritten bytes in a flagged page
        // are not compared. Spans beyond 32 KB are cut off.
        std::vector<bool> spanned(kPages * kPageBytes, false);
        for (const Mem8051Span* s = mem->spans.next; s; s = s->next)
            for (std::uint32_t a = s->start; a <= s->end && a < spanned.size(); ++a)
                spanned[a] = true;
        for (std::uint32_t n = 0; n < pages.size(); ++n) {
            const std::uint32_t p = pages[n];
            const int percent = (action & QXPPORT_ACTION_PROGRAM) ? static_cast<int>(40 * n / pages.size()) + 60
                                                                  : static_cast<int>(100 * n / pages.size());
            std::snprintf(text, sizeof text, "%s (Page 0x%02X).", "Verifying", p);
            if (!Progress(text, percent))
                return kAbort;
            for (std::uint32_t a = p * kPageBytes; a < (p + 1) * kPageBytes; ++a) {
                if (!spanned[a])
                    continue;
                const std::uint8_t got = static_cast<std::uint8_t>(Transfer(ReadWord(a), true));
                if (got != mem->image[a] && !vnt::pport::SimulationMode())
                    return QXPPORT_VERIFY_FAILED;
            }
            if ((n + 1) % 10 == 9 && !ResetAndSync())
                return QXPPORT_NO_DEVICE;
        }
    }

    // Comes after verification, so an abort or mismatch returns before the chip is locked. The
    // bits are sent inverted, so lockBits 3 sends 0xACE0001C, and the read below inverts them
    // back. Zero writes nothing.
    if (lockBits != 0) {
        if (!Progress("Writing lock bits", 100))
            return kAbort;
        if (!ResetAndSync())
            return QXPPORT_NO_DEVICE;
        Transfer(timing, false);
        Transfer(0xACE00000u + (~lockBits & 0x1F), false);
        time_.SleepMs(20);
    }

    if (action != QXPPORT_ACTION_READ_LOCKBITS)
        return QXPPORT_SUCCESS;
    if (!Progress("Reading lock bits.", 100))
        return kAbort;
    return ~Transfer(0x58000000u, true) & 0x1F;
}

// The flash test's wrapper of the caller's callback.
struct FlashTestProgress {
    qxpportProgressCallback callback = nullptr;
    int index = 0;
    int count = 0;
    const char* pattern = "";
};
// A global because the callback type has no context argument; one flash test at a time may use it.
FlashTestProgress g_flashTest;

// Scales a round's percentage to the whole test: halfway through round 3 of 6 gives (2 * 100 + 50)
// / 6 = 41. A 0 from the caller is passed on and aborts the transaction.
int FlashTestCallback(const char* text, int percent)
{
    char line[256];
    std::snprintf(line, sizeof line, "Test %d/%d (%s): %s", g_flashTest.index + 1, g_flashTest.count,
                  g_flashTest.pattern, text);
    const int total = g_flashTest.count > 0 ? (g_flashTest.index * 100 + percent) / g_flashTest.count : 0;
    return g_flashTest.callback ? g_flashTest.callback(line, total) : 1;
}

} // namespace

namespace vnt::pport {

void CloseTrace()
{
    // Clearing the pointer under the lock lets a later TraceLine open the file again, which starts
    // it empty.
    std::lock_guard<std::mutex> lock(g_traceMutex);
    if (g_trace) {
        std::fclose(g_trace);
        g_trace = nullptr;
    }
}

} // namespace vnt::pport

extern "C" {

// A signature request may come without an image because Run returns before using one.
uint32_t qxpportQX9345SPItransaction(Mem8051* mem, uint16_t lptBase, float xtalHz, uint32_t spiHz, uint32_t action,
                                     uint32_t lockBits, qxpportProgressCallback callback, char** deviceName)
{
    // Programming, verifying and reading need an image; without one nothing is sent.
    if (!mem && (action & (QXPPORT_ACTION_PROGRAM | QXPPORT_ACTION_VERIFY | QXPPORT_ACTION_READ)) &&
        !(action & QXPPORT_ACTION_SIGNATURE))
        return QXPPORT_PROGRAM_FAILED;
    Session session(lptBase, callback);
    session.Calibrate(spiHz);
    qxpportWrite(static_cast<std::uint16_t>(lptBase + 2), 2);
    const std::uint32_t result = session.Run(mem, xtalHz, action, lockBits, deviceName);
    session.Release();
    return result;
}

// Programs and verifies the full 32 KB with zeros, ones, nRandom random patterns, then zeros and
// ones again; nRandom = 2 makes 6 rounds. The first round that does not succeed ends the test and
// supplies the result.
uint32_t qxpportQX9345PerformFlashTest(int nRandom, uint16_t lptBase, float xtalHz, uint32_t spiHz,
                                       qxpportProgressCallback callback, char** deviceName)
{
    const int count = std::max(nRandom, 0) + 4;
    std::mt19937 random(static_cast<std::uint32_t>(std::time(nullptr)));
    std::vector<std::uint8_t> pattern(kPages * kPageBytes);
    auto* mem = static_cast<Mem8051*>(std::malloc(sizeof(Mem8051)));
    if (!mem)
        return QXPPORT_PROGRAM_FAILED;
    g_flashTest = FlashTestProgress{callback, 0, count, ""};
    if (deviceName)
        *deviceName = nullptr;
    std::uint32_t result = QXPPORT_SUCCESS;
    for (int index = 0; index < count && result == QXPPORT_SUCCESS; ++index) {
        const bool zeros = index == 0 || index == count - 2;
        const bool ones = index == 1 || index == count - 1;
        if (zeros)
            std::fill(pattern.begin(), pattern.end(), 0x00);
        else if (ones)
            std::fill(pattern.begin(), pattern.end(), 0xFF);
        else
            for (auto& b : pattern)
                b = static_cast<std::uint8_t>(random());
        g_flashTest.index = index;
        g_flashTest.pattern = zeros ? "All-zeros" : ones ? "All-ones" : "Random";
        Mem8051Init(mem, 7);
        qxpportWriteTo8051Mem(mem, pattern.data(), 0, static_cast<int>(pattern.size()));
        // Stays null when the round ends before the signature is read; the earlier name is then
        // kept.
        char* name = nullptr;
        result =
            qxpportQX9345SPItransaction(mem, lptBase, xtalHz, spiHz, QXPPORT_ACTION_PROGRAM | QXPPORT_ACTION_VERIFY, 0,
                                        FlashTestCallback, deviceName ? &name : nullptr);
        // The caller gets the name of the last round; earlier copies are not left behind.
        if (deviceName && name) {
            std::free(*deviceName);
            *deviceName = name;
        }
        Mem8051Destroy(mem);
    }
    std::free(mem);
    return result;
}

} // extern "C"
