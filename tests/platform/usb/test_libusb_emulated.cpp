// The libusb backend against an emulated kernel USB device: umockdev presents a Vantrel04EB in
// sysfs and answers the usbfs requests on its device node from the script below, so the real
// libusb code enumerates it, reads its descriptors, opens it under the in-use claim, sends vendor
// requests, moves bulk data and sees it unplugged.
#include <gtest/gtest.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

#include <QElapsedTimer>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "boards/koralpipe.h"
#include "platform/usb/usbdevice.h"

namespace {

constexpr const char* kSysName = "1-1";
// The last two parts are bus 1 and device 2 in three digits, and must agree with the busnum and
// devnum attributes given to the test bed.
constexpr const char* kDevNode = "/dev/bus/usb/001/002";
// Reported as the device release number, so the bcdDevice text in the test bed has to match it.
constexpr std::uint16_t kDeviceId = 0x0001;

// The emulated board: what its firmware answers, as a script the test fills, and what it was sent.
class ScriptedBoard {
public:
    // A control request taken apart from its 8-byte setup packet; data is filled for vendor OUT
    // requests only.
    struct Request {
        std::uint8_t requestType = 0;
        std::uint8_t request = 0;
        std::uint16_t value = 0;
        std::uint16_t index = 0;
        std::vector<std::uint8_t> data; // OUT: the data stage sent
    };

    // Replies of the board firmware's vendor IN requests, by request byte.
    void SetVendorReply(std::uint8_t request, std::vector<std::uint8_t> reply)
    {
        std::lock_guard lock(mutex_);
        // Replies add up. Control goes through the whole list, so the last one set for a request
        // byte wins.
        vendorReplies_.emplace_back(request, std::move(reply));
    }
    // The next transfers the board sends on its bulk IN endpoint.
    void QueueBulkIn(std::vector<std::uint8_t> bytes)
    {
        std::lock_guard lock(mutex_);
        // One entry answers one bulk read. A read that is already waiting is not woken by it, so
        // bytes must be queued before the read starts.
        bulkIn_.push_back(std::move(bytes));
    }
    void Unplug()
    {
        std::lock_guard lock(mutex_);
        // From now on every ioctl fails with ENODEV, including those that collect finished
        // transfers.
        unplugged_ = true;
    }
    std::vector<Request> Requests() const
    {
        // Hands out a copy made under the lock, as the worker thread may add requests at the same
        // time.
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<std::vector<std::uint8_t>> BulkOut() const
    {
        std::lock_guard lock(mutex_);
        return bulkOut_;
    }
    std::vector<int> Claimed() const
    {
        std::lock_guard lock(mutex_);
        return claimed_;
    }

    // Called on umockdev's worker thread for every ioctl on the device node.
    gboolean Handle(UMockdevIoctlClient* client)
    {
        // Held for the whole call. Submit and Control rely on it and must not lock again, since
        // the mutex is not recursive.
        std::lock_guard lock(mutex_);
        const unsigned long request = umockdev_ioctl_client_get_request(client);
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        if (unplugged_) {
            // Every path completes the client exactly once and returns TRUE, which tells umockdev
            // that the ioctl was handled.
            umockdev_ioctl_client_complete(client, -1, ENODEV);
            return TRUE;
        }
        switch (request) {
        case USBDEVFS_GET_CAPABILITIES: {
            // The argument is a pointer in the client's memory; resolving it gives a local copy of
            // what it points to. Changes to the copy go back when the ioctl is completed, so they
            // have to be made before that.
            UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(arg, 0, sizeof(std::uint32_t), nullptr);
            const std::uint32_t value = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
            std::memcpy(caps->data, &value, sizeof value);
            umockdev_ioctl_client_complete(client, 0, 0);
            return TRUE;
        }
        case USBDEVFS_CLAIMINTERFACE: {
            UMockdevIoctlData* iface = umockdev_ioctl_data_resolve(arg, 0, sizeof(unsigned), nullptr);
            unsigned number = 0;
            std::memcpy(&number, iface->data, sizeof number);
            // Recorded in order and never removed on release, so the test sees each claim ever
            // made.
            claimed_.push_back(static_cast<int>(number));
            umockdev_ioctl_client_complete(client, 0, 0);
            return TRUE;
        }
        case USBDEVFS_RELEASEINTERFACE:
        case USBDEVFS_SETINTERFACE:
        case USBDEVFS_SETCONFIGURATION:
        case USBDEVFS_CLEAR_HALT:
        case USBDEVFS_RESETEP:
        case USBDEVFS_RESET: umockdev_ioctl_client_complete(client, 0, 0); return TRUE;
        case USBDEVFS_GETDRIVER:
        case USBDEVFS_IOCTL: umockdev_ioctl_client_complete(client, -1, ENODATA); return TRUE; // no kernel driver
        case USBDEVFS_SUBMITURB: Submit(client, arg); return TRUE;
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY: {
            // Even the blocking form of the request gets EAGAIN when nothing has finished; the
            // handler never waits while it holds the lock.
            if (done_.empty()) {
                umockdev_ioctl_client_complete(client, -1, EAGAIN);
                return TRUE;
            }
            UMockdevIoctlData* urb = done_.front();
            done_.pop_front();
            UMockdevIoctlData* slot = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), nullptr);
            // The client gets back the address of the URB it submitted, by which it recognises the
            // transfer.
            umockdev_ioctl_data_set_ptr(slot, 0, urb);
            umockdev_ioctl_client_complete(client, 0, 0);
            // Gives up the reference that Submit took, now that the URB has been handed back.
            g_object_unref(urb);
            return TRUE;
        }
        case USBDEVFS_DISCARDURB: {
            // The argument is the URB's address in the client.
            unsigned long address = 0;
            std::memcpy(&address, arg->data,
                        std::min<std::size_t>(sizeof address, static_cast<std::size_t>(arg->data_len)));
            // Only waiting transfers can be cancelled, and they are found by the address they have
            // in the client.
            for (auto it = pending_.begin(); it != pending_.end(); ++it)
                if ((*it)->client_addr == address) {
                    // ENOENT is how usbfs marks a discarded URB. It still has to be collected, so
                    // it moves to the finished queue and takes its reference along.
                    Urb(*it)->status = -ENOENT;
                    done_.push_back(*it);
                    pending_.erase(it);
                    umockdev_ioctl_client_complete(client, 0, 0);
                    return TRUE;
                }
            // Nothing waits at that address, for instance because the transfer has already
            // finished.
            umockdev_ioctl_client_complete(client, -1, EINVAL);
            return TRUE;
        }
        default: umockdev_ioctl_client_complete(client, -1, ENOTTY); return TRUE;
        }
    }

private:
    static usbdevfs_urb* Urb(UMockdevIoctlData* d) { return reinterpret_cast<usbdevfs_urb*>(d->data); }

    // Takes one URB from the client and finishes it at once, unless it is a read with nothing to
    // deliver. The caller holds the lock.
    void Submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
    {
        UMockdevIoctlData* urbData = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
        usbdevfs_urb* urb = Urb(urbData);
        // The URB itself holds a pointer to the data, so a second resolve is needed at that
        // field's offset. A negative length is treated as 0.
        UMockdevIoctlData* buffer =
            umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer),
                                        static_cast<std::size_t>(std::max(urb->buffer_length, 0)), nullptr);
        urb->status = 0;
        urb->actual_length = 0;
        // The URB must outlive this ioctl, because it stays in one of the two queues until it is
        // collected.
        g_object_ref(urbData);
        if (urb->type == USBDEVFS_URB_TYPE_CONTROL)
            Control(urb, buffer->data, buffer->data_len);
        else if (urb->type == USBDEVFS_URB_TYPE_BULK && (urb->endpoint & 0x80) == 0) {
            // Bit 0x80 of the endpoint address means IN, so 0x02 arrives here and 0x82 in the
            // branch below.
            bulkOut_.emplace_back(buffer->data, buffer->data + buffer->data_len);
            urb->actual_length = buffer->data_len;
        } else if (urb->type == USBDEVFS_URB_TYPE_BULK && !bulkIn_.empty()) {
            const std::vector<std::uint8_t> bytes = std::move(bulkIn_.front());
            bulkIn_.pop_front();
            // A short entry ends the read early, as 3 bytes do for a 64-byte buffer; what exceeds
            // the buffer is dropped.
            const int n = std::min(static_cast<int>(bytes.size()), buffer->data_len);
            std::memcpy(buffer->data, bytes.data(), static_cast<std::size_t>(n));
            urb->actual_length = n;
        } else {
            // Nothing to send yet: the transfer waits until it is cancelled.
            pending_.push_back(urbData);
            umockdev_ioctl_client_complete(client, 0, 0);
            return;
        }
        // A stalled control request comes here too: submitting it succeeds, and the failure
        // travels in the URB's status.
        done_.push_back(urbData);
        umockdev_ioctl_client_complete(client, 0, 0);
    }

    // Answers one control transfer. The buffer starts with the 8-byte setup packet, and the data
    // stage follows it in the same buffer.
    void Control(usbdevfs_urb* urb, std::uint8_t* buffer, int length)
    {
        Request r;
        r.requestType = buffer[0];
        r.request = buffer[1];
        // Setup fields are sent low byte first: bytes 0x01, 0x03 give the value 0x0301.
        r.value = static_cast<std::uint16_t>(buffer[2] | buffer[3] << 8);
        r.index = static_cast<std::uint16_t>(buffer[4] | buffer[5] << 8);
        // The length asked for, limited to the room after the setup packet: 8 bytes of data in a
        // 16-byte buffer give min(8, 16 - 8) = 8.
        const int wanted = std::min(buffer[6] | buffer[7] << 8, length - 8);
        std::uint8_t* data = buffer + 8;
        std::vector<std::uint8_t> reply;
        bool answered = false;
        // A standard request for a descriptor, with the type in the value's high byte (3 for a
        // string) and the string's index in the low byte. Index 0 asks for the languages; any
        // other index gets the product name.
        if (r.requestType == 0x80 && r.request == 6 && (r.value >> 8) == 3) {
            // String descriptors: the language list, then the product string.
            const std::u16string text = (r.value & 0xFF) == 0 ? std::u16string(1, u'\x0409') : u"Vantrel04EB";
            // The first byte counts the whole descriptor: the 11 characters of the name take 2
            // bytes each, so 2 + 22 = 24.
            reply = {static_cast<std::uint8_t>(2 + 2 * text.size()), 3};
            for (char16_t c : text) {
                reply.push_back(static_cast<std::uint8_t>(c));
                reply.push_back(static_cast<std::uint8_t>(c >> 8));
            }
            answered = true;
        } else if (r.requestType == 0xC0) {
            for (const auto& [req, bytes] : vendorReplies_)
                if (req == r.request) {
                    reply = bytes;
                    answered = true;
                }
        } else if (r.requestType == 0x40) {
            // Vendor OUT: the data stage is kept for the test to compare, and all of it counts as
            // transferred.
            r.data.assign(data, data + wanted);
            answered = true;
            urb->actual_length = wanted;
        }
        // Stalled requests are recorded as well, which matters to a test that counts back from the
        // end.
        requests_.push_back(r);
        if (!answered) {
            urb->status = -EPIPE; // the firmware stalls what it does not know
            return;
        }
        if (r.requestType & 0x80) {
            // The host may ask for less than the reply holds, or for more; the smaller of the two
            // is sent.
            const int n = std::min(static_cast<int>(reply.size()), wanted);
            std::memcpy(data, reply.data(), static_cast<std::size_t>(n));
            urb->actual_length = n;
        }
    }

    // Mutable so that the const getters can lock it too.
    mutable std::mutex mutex_;
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> vendorReplies_;
    std::deque<std::vector<std::uint8_t>> bulkIn_;
    std::vector<Request> requests_;
    std::vector<std::vector<std::uint8_t>> bulkOut_;
    std::vector<int> claimed_;
    // Reads waiting for data or for cancellation. An entry here or in done_ owns one reference to
    // its URB, and no URB is in both.
    std::deque<UMockdevIoctlData*> pending_;
    // Finished transfers, collected oldest first.
    std::deque<UMockdevIoctlData*> done_;
    bool unplugged_ = false;
};

// Plain function for the signal connection; the board comes in as the user data given when
// connecting.
gboolean HandleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer board)
{
    return static_cast<ScriptedBoard*>(board)->Handle(client);
}

// The kernel's view of the board: device descriptor, one configuration with one interface and
// bulk endpoints 0x02 and 0x82.
std::vector<std::uint8_t> Descriptors()
{
    // Multi-byte fields are low byte first: 0x54, 0x56 is vendor 0x5654 and 0x02, 0x73 is product
    // 0x7302, the same ids as in the test bed's attributes. The configuration's total length of 32
    // is 9 + 9 + 7 + 7, so it changes if an endpoint is added.
    return {18, 1, 0x00, 0x02, 0xFF, 0,    0, 64,   0x54, 0x56, 0x02, 0x73, kDeviceId & 0xFF, kDeviceId >> 8,
            1,  2, 0,    1,                             // device
            9,  2, 32,   0,    1,    1,    0, 0x80, 50, // configuration
            9,  4, 0,    0,    2,    0xFF, 0, 0,    0,  // interface
            7,  5, 0x02, 2,    64,   0,    0,           // bulk OUT
            7,  5, 0x82, 2,    64,   0,    0};          // bulk IN
}

// Sets up the test bed once for the suite and shares it through static members. A test can
// therefore leave its mark: after an unplug the board stays gone for whatever runs next.
class EmulatedBoard : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testbed_ = umockdev_testbed_new();
        // Takes two lists of name and value pairs, each ended by a null pointer. In the dev
        // attribute 189 is the major number of USB device nodes, and the minor is (bus - 1) * 128
        // + (device - 1), here 0 * 128 + 1 = 1.
        syspath_ = umockdev_testbed_add_device(testbed_, "usb", kSysName, nullptr,
                                               // attributes
                                               "dev", "189:1\n", "busnum", "1\n", "devnum", "2\n", "idVendor", "5654\n",
                                               "idProduct", "7302\n", "bcdDevice", "0001\n", "bConfigurationValue",
                                               "1\n", "bNumConfigurations", "1\n", "speed", "480\n", nullptr,
                                               // properties
                                               "DEVNAME", kDevNode, "DEVTYPE", "usb_device", "BUSNUM", "001", "DEVNUM",
                                               "002", "PRODUCT", "5654/7302/1", nullptr);
        // Without the preload the process sees the machine's own /sys, where this device is not.
        if (::access(syspath_, F_OK) != 0)
            return;
        // Set only past the check above; until then each test skips itself in SetUp.
        preloaded_ = true;
        std::vector<std::uint8_t> d = Descriptors();
        umockdev_testbed_set_attribute_binary(testbed_, syspath_, "descriptors", d.data(), static_cast<int>(d.size()));
        // The node itself: the preload hands its ioctls to the handler attached below.
        gchar* root = umockdev_testbed_get_root_dir(testbed_);
        const std::string node = std::string(root) + kDevNode;
        g_free(root);
        std::filesystem::create_directories(std::filesystem::path(node).parent_path());
        // Creates an empty regular file under the test bed's root, at the path where the client
        // looks for the node.
        std::ofstream{node};
        board_ = new ScriptedBoard;
        handler_ = umockdev_ioctl_base_new();
        // Connected before the handler is attached to the node, so that the first ioctl already
        // finds an answer.
        g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(HandleIoctl), board_);
        GError* error = nullptr;
        if (!umockdev_testbed_attach_ioctl(testbed_, kDevNode, handler_, &error)) {
            ADD_FAILURE() << "cannot attach the emulated device: " << (error ? error->message : "");
            g_clear_error(&error);
        }
    }

    // The test bed's folder goes with it.
    static void TearDownTestSuite()
    {
        // Null if set-up stopped early. It is released before the board is deleted, because its
        // signal connection holds a plain pointer to the board.
        if (handler_)
            g_object_unref(handler_);
        g_object_unref(testbed_);
        g_free(syspath_);
        delete board_;
    }

    void SetUp() override
    {
        if (!preloaded_)
            GTEST_SKIP() << "the umockdev preload is not loaded in this process (it cannot be under a sanitizer, which "
                            "must come first); the emulated-device test runs under umockdev-wrapper";
    }

    static UMockdevTestbed* testbed_;
    static bool preloaded_;
    static gchar* syspath_;
    static ScriptedBoard* board_;
    static UMockdevIoctlBase* handler_;
};

UMockdevTestbed* EmulatedBoard::testbed_ = nullptr;
bool EmulatedBoard::preloaded_ = false;
gchar* EmulatedBoard::syspath_ = nullptr;
ScriptedBoard* EmulatedBoard::board_ = nullptr;
UMockdevIoctlBase* EmulatedBoard::handler_ = nullptr;

// One board's whole life on the real libusb code: listed with its descriptors and board
// information, opened once under the in-use claim, vendor requests and bulk transfers (a read
// with nothing to read times out), then unplugged.
TEST_F(EmulatedBoard, ListOpenTalkAndUnplug)
{
    // Read in pairs, low byte first: 0x7302 is the chip id, 0x0400 the firmware id, 0x0003 its
    // revision and 0x0014 the chip revision, as expected below.
    board_->SetVendorReply(0xC0, {0x02, 0x73, 0x00, 0x04, 0x03, 0x00, 0x14, 0x00});
    // The board mode that GetEbMode fetches further down.
    board_->SetVendorReply(0xC6, {0x05});

    CKoralEbInfo infos[4];
    // Goes in as the room in the array and comes back as the number of boards found.
    int count = 4;
    ASSERT_EQ(KoralEnumEbs(infos, &count, KORAL_EBTYPE_ALL), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(infos[0].ebType, KORAL_EBTYPE_VANTREL04EB);
    EXPECT_EQ(infos[0].deviceId, kDeviceId);
    EXPECT_EQ(infos[0].chipId, 0x7302);
    EXPECT_EQ(infos[0].fwId, 0x0400);
    EXPECT_EQ(infos[0].fwRev, 0x0003);
    EXPECT_EQ(infos[0].chipRev, 0x0014u);
    EXPECT_STREQ(infos[0].usbString, "Vantrel04EB");
    EXPECT_STREQ(infos[0].ebName, "Vantrel04EB");

    std::unique_ptr<CKoralEb> eb(KoralOpenEb(&infos[0], 0));
    ASSERT_NE(eb, nullptr);
    // Wrapped in a unique_ptr so that a board opened against expectation would still be freed.
    EXPECT_EQ(std::unique_ptr<CKoralEb>(KoralOpenEb(&infos[0], 0)), nullptr) << "the board is in use";
    // A single claim of interface 0 shows that the refused second open never got as far as
    // claiming.
    EXPECT_EQ(board_->Claimed(), std::vector<int>{0});

    // Vendor requests both ways, and a request the firmware stalls.
    const std::uint8_t pins[8] = {1, 0, 1, 0, 0xF, 0xF, 0xF, 0xF};
    EXPECT_EQ(eb->VendorRequestOut(0xC8, 4, 0, sizeof pins, pins), 0);
    EXPECT_EQ(eb->GetEbMode(), 0x05);
    std::uint8_t reply[4] = {};
    std::uint32_t length = sizeof reply;
    // No reply is scripted for 0xD3, so the board stalls it and the stall comes back as a failed
    // request.
    EXPECT_EQ(static_cast<std::uint32_t>(eb->VendorRequestIn(0xD3, 0, 0, &length, reply)), vnt::usb::kErrRequestFailed);
    const auto requests = board_->Requests();
    ASSERT_GE(requests.size(), 3u);
    // Counted from the end, because listing and opening sent requests too: the pins, the mode and
    // the stalled one are the last three.
    const auto& pinsSent = requests[requests.size() - 3];
    EXPECT_EQ(pinsSent.requestType, 0x40);
    EXPECT_EQ(pinsSent.request, 0xC8);
    EXPECT_EQ(pinsSent.index, 4);
    EXPECT_EQ(pinsSent.data, std::vector<std::uint8_t>(pins, pins + 8));

    // Bulk transfers on the board's pipes; a read with nothing to read ends with the time-out.
    CKoralPipe* out = eb->OpenPipe(0x02, 0);
    CKoralPipe* in = eb->OpenPipe(0x82, 0);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    const std::uint8_t batch[5] = {0x10, 0x20, 0x30, 0x40, 0x50};
    // Goes in as the number of bytes to move and comes back as the number moved, so it is set anew
    // before each transfer.
    length = sizeof batch;
    EXPECT_EQ(out->Write(batch, &length, 5000), 0);
    EXPECT_EQ(length, sizeof batch);
    EXPECT_EQ(board_->BulkOut(), (std::vector<std::vector<std::uint8_t>>{{0x10, 0x20, 0x30, 0x40, 0x50}}));
    board_->QueueBulkIn({0xA1, 0xA2, 0xA3});
    std::uint8_t data[64] = {};
    length = sizeof data;
    EXPECT_EQ(in->Read(data, &length, 5000), 0);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(data[2], 0xA3);
    length = sizeof data;
    // With nothing queued the URB stays in pending_. After 50 ms it is discarded, moves to done_
    // with ENOENT and is collected, and the caller sees a time-out with no bytes.
    EXPECT_EQ(static_cast<std::uint32_t>(in->Read(data, &length, 50)), vnt::usb::kErrTimeout);
    EXPECT_EQ(length, 0u);

    // Unplugged: requests and transfers report the board gone, and it is no longer listed.
    board_->Unplug();
    // Sent while the device's sysfs folder still exists; the folder is removed in the next step.
    umockdev_testbed_uevent(testbed_, syspath_, "remove");
    umockdev_testbed_remove_device(testbed_, syspath_);
    EXPECT_EQ(static_cast<std::uint32_t>(eb->VendorRequestOut(0xC5, 0, 1, 0, nullptr)), vnt::usb::kErrDeviceGone);
    length = sizeof batch;
    EXPECT_EQ(static_cast<std::uint32_t>(out->Write(batch, &length, 5000)), vnt::usb::kErrDeviceGone);
    QElapsedTimer t;
    t.start();
    do {
        // Reset on each pass, because the call before overwrote it with the number found. The
        // removal may be noticed late, hence the loop of up to 30 seconds.
        count = 4;
        KoralEnumEbs(infos, &count, KORAL_EBTYPE_ALL);
    } while (count != 0 && t.elapsed() < 30000);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(KoralIsEbPresent(&infos[0]), 0);
    // Closed through the board that opened them, before it goes out of scope; this has to work
    // with the device gone.
    eb->ClosePipe(out);
    eb->ClosePipe(in);
}

} // namespace
