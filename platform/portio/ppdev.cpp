/*
 * Reaches parallel ports through the kernel's ppdev devices. Open reads a port's base address from
 * the proc tree, then opens and claims the matching device; the PpdevPort made from it owns the
 * descriptor from then on. Register access is one ioctl per byte and relies on that claim.
 * Creating the backend opens nothing.
 */
#include "platform/portio/parallelport.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace vnt::portio {
namespace {

// One port, built on a descriptor that is already open and claimed; its destructor undoes both, in
// reverse order.
class PpdevPort final : public ParallelPort {
public:
    PpdevPort(int fd, std::uint16_t base) : fd_(fd), base_(base) {}
    ~PpdevPort() override
    {
        ioctl(fd_, PPRELEASE);
        ::close(fd_);
    }
    std::uint16_t BaseAddress() const override { return base_; }
    void WriteData(std::uint8_t value) override
    {
        unsigned char v = value;
        ioctl(fd_, PPWDATA, &v);
    }
    std::uint8_t ReadData() override { return Get(PPRDATA); }
    std::uint8_t ReadStatus() override { return Get(PPRSTATUS); }
    void WriteControl(std::uint8_t value) override
    {
        unsigned char v = value;
        ioctl(fd_, PPWCONTROL, &v);
    }
    std::uint8_t ReadControl() override { return Get(PPRCONTROL); }

private:
    std::uint8_t Get(unsigned long request)
    {
        unsigned char v = 0xFF;
        // A failed read gives 0xFF, which a caller cannot tell from a register that really holds
        // 0xFF.
        if (ioctl(fd_, request, &v) != 0)
            return 0xFF;
        return v;
    }
    int fd_;
    std::uint16_t base_;
};

class PpdevBackend final : public PortBackend {
public:
    PpdevBackend(std::string procRoot, std::string devPrefix)
        : procRoot_(std::move(procRoot)), devPrefix_(std::move(devPrefix))
    {
    }
    bool Open() override
    {
        // Opening again starts afresh: claims still held from an earlier Open would stand in the
        // way of the new ones.
        Close();
        // Like the port-I/O kit, up to three ports; a port that cannot be claimed is left out.
        for (int n = 0; n < 3; ++n) {
            // The number is the kernel's, not the position in the list: with parport1 missing,
            // parport0 and parport2 become the first and second port.
            const std::uint16_t base = ReadBase(n);
            if (base == 0)
                continue;
            const std::string dev = devPrefix_ + std::to_string(n);
            const int fd = ::open(dev.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0)
                continue;
            if (ioctl(fd, PPCLAIM) != 0) {
                ::close(fd);
                continue;
            }
            ports_.push_back(std::make_unique<PpdevPort>(fd, base));
        }
        return !ports_.empty();
    }
    // Destroying the ports releases them, so pointers obtained from Ports() must not be used after
    // this or after another Open.
    void Close() override { ports_.clear(); }
    bool IsOpen() const override { return !ports_.empty(); }
    std::vector<ParallelPort*> Ports() override
    {
        std::vector<ParallelPort*> out;
        for (auto& p : ports_)
            out.push_back(p.get());
        return out;
    }
    TimeSource& Time() override { return SystemTime(); }

private:
    // The first number of base-addr, in decimal; 0 when missing or not an I/O address.
    std::uint16_t ReadBase(int n) const
    {
        std::ifstream in(procRoot_ + "/parport" + std::to_string(n) + "/base-addr");
        long base = 0;
        // A file holding "888 1912" gives 888, which is 0x378, and the second number is not read.
        // Text, -1 or 65536 gives 0, and Open skips the port.
        if (!(in >> base) || base <= 0 || base > 0xFFFF)
            return 0;
        return static_cast<std::uint16_t>(base);
    }
    std::string procRoot_;
    std::string devPrefix_;
    std::vector<std::unique_ptr<PpdevPort>> ports_;
};

} // namespace

std::shared_ptr<PortBackend> MakePpdevBackend(std::string procRoot, std::string devPrefix)
{
    return std::make_shared<PpdevBackend>(std::move(procRoot), std::move(devPrefix));
}

} // namespace vnt::portio
