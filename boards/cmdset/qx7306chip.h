#pragma once
// The QX7306 2.4 GHz transceiver: a chip with its own processor, ROM loader and NVM, driven by a
// 16-bit SPI command set. The board firmware runs batches of SPI transactions sent on the board's
// bulk OUT pipe and answers on the bulk IN pipe. Besides the common chip interface it offers the SPI
// primitives, the loader's flash operations and the commands of the chip's radio firmware.
#include <cstdint>
#include <cstdio>

#include "boards/koralchip.h"

class CHexImage;
class CKoralPipe;

// Percentage callback of flash operations; null means no report.
typedef void (*ProgressFunc)(int percent);

// The chip's identification record, numbers in host order.
struct QX7306_CHIP_ID {
    std::uint16_t chipId = 0;
    std::uint16_t siRev = 0;
    std::uint32_t romRev = 0;
    std::uint32_t nvmRev = 0;
    std::uint32_t reserved = 0;
    std::uint32_t nvmSize = 0;
    std::uint8_t extra[16] = {};
};

// One batch of SPI transactions for the board firmware. Appending past the batch or reply capacity
// marks the batch overflowed instead of writing past its buffer; an overflowed batch is not sent.
class CQx7306SpiBatch {
public:
    CQx7306SpiBatch(std::uint32_t capacity, std::uint32_t slow);
    ~CQx7306SpiBatch();
    CQx7306SpiBatch(const CQx7306SpiBatch&) = delete;
    CQx7306SpiBatch& operator=(const CQx7306SpiBatch&) = delete;

    void AddWord(std::uint16_t word, bool noStatus, bool reply);
    void AddWrite(std::uint16_t word, const std::uint8_t* data, std::uint32_t count, bool noStatus, bool reply);
    void AddRead(std::uint16_t word, std::uint32_t count, bool noStatus, bool reply);
    void AddReadCounted(std::uint16_t word, std::uint32_t count, bool noStatus, bool reply);
    void AddWaitReady(std::uint32_t maxTimeoutUs);
    void AddReset(bool doSpiReset, bool enterSpiLoader);
    void AddTimeout(std::uint16_t timeoutUs);
    std::uint32_t GetReplyLength() const { return replyLength; }
    // True while everything appended fitted the batch and the reply.
    bool Fits() const { return !overflow; }
    // The bytes appended so far.
    const std::uint8_t* Data() const { return buffer; }
    std::uint32_t Length() const { return length; }

    bool Send(CKoralPipe* pipe);
    // Copies at most `capacity` bytes of the reply to `out`.
    bool Receive(std::uint8_t* out, std::uint32_t* received, CKoralPipe* pipe);

private:
    std::uint8_t Header(std::uint8_t code, bool noStatus, bool reply) const;
    bool Reserve(std::uint32_t bytes, std::uint32_t replyBytes);
    void Put(std::uint8_t b) { buffer[length++] = b; }

    std::uint8_t* buffer;
    std::uint8_t replyBuffer[4096];
    std::uint32_t slow;
    std::uint32_t length = 0;
    std::uint32_t replyLength = 0;
    std::uint32_t capacity;
    bool overflow = false;
};

class CQx7306Chip : public CKoralChip {
public:
    explicit CQx7306Chip(CKoralEb* board) : CKoralChip(board) {}
    ~CQx7306Chip() override;

    std::uint16_t GetChipId() override { return 0x7306; }
    int Reset() override { return Reset(1, 0); }
    int WriteRegister(std::uint32_t address, std::uint32_t data) override;
    std::uint32_t ReadRegister(std::uint32_t address) override;
    void WriteRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress,
                            const std::uint32_t* values) override;
    void ReadRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, std::uint32_t* values) override;
    // Strobes and FIFOs are reached through the radio commands, not these operations.
    int Strobe(std::uint32_t) override { return 0; }
    int WriteTxFifo(const std::uint8_t*, std::uint32_t*) override { return 0; }
    int ReadRxFifo(std::uint8_t*, std::uint32_t*) override { return 0; }

    virtual void SetLogFile(const char* path);
    virtual int Reset(int doSpiReset, int enterSpiLoader);
    virtual int EraseFlash(int mainBlock, int infoBlock);
    virtual int ProgramFlash(CHexImage* image, ProgressFunc progress);
    virtual int ReadFlash(CHexImage* image, ProgressFunc progress);
    virtual int VerifyFlash(CHexImage* image, int* pError);
    virtual int GetChipId(std::uint16_t infoBlockOffset, QX7306_CHIP_ID* pId);
    virtual int WriteRegister(std::uint32_t address, std::uint8_t data);
    virtual std::uint8_t ReadRegister8(std::uint32_t address);
    virtual int SetAddr(std::uint16_t address, std::uint16_t* pStatus);
    virtual int Write(const std::uint8_t* pData, std::uint32_t byteCount, std::uint16_t* pStatus);
    virtual int Read(std::uint8_t* pData, std::uint32_t byteCount, std::uint16_t* pStatus);
    virtual int Readbc(std::uint8_t* pData, int* pByteCount, std::uint16_t* pStatus);
    virtual int CmdReq(std::uint32_t type, const std::uint8_t* pParamData, std::uint32_t byteCount,
                       std::uint16_t* pStatus);
    virtual int Nop(std::uint16_t* pStatus);
    virtual int RamBist(std::uint32_t pattern, int* pFailing2kBlock);
    virtual int ExcCode(std::uint16_t codeAddr, const std::uint32_t* pCode, std::uint32_t dwordCount,
                        std::uint16_t startAddr);
    virtual int Crc32Check(std::uint32_t startAddr, std::uint32_t byteCount, std::uint32_t* pCrc32);
    virtual int WaitReady(std::uint32_t maxTimeoutUs);
    virtual int Timeout(std::uint16_t timeoutUs);
    virtual int SpiTransaction(int transType, std::uint32_t cmdType, std::uint16_t* pStatus,
                               const std::uint8_t* pParamBuf, int numParamBytes, std::uint8_t* pDataBuf,
                               int* pNumDataBytes);

    // The radio firmware's commands.
    virtual int ExecGwcfg(std::uint32_t par, int dev, std::uint32_t addr, std::uint16_t* pStatus, int numIoCfgs, ...);
    virtual int ExecGwcfgApll(std::uint32_t par, int dev, std::uint32_t addr, std::uint16_t mdrx, std::uint16_t bdr,
                              std::uint16_t wdr, std::uint16_t* pStatus);
    virtual int ExecGrcfg(int numGio, std::uint8_t* pGioList, std::uint8_t* pDev, std::uint32_t* pAddr,
                          std::uint16_t* pStatus);
    virtual int ExecGrpt(std::uint16_t* pCtime, std::uint8_t* pLastCmd, std::uint8_t* pNumCrd, std::uint8_t* pNumCmd,
                         std::uint16_t* pStatus);
    virtual int ExecGwmem(std::uint32_t addr, int* pNumDataBytes, const std::uint8_t* pDataBuf, std::uint16_t* pStatus);
    virtual int ExecGrmem(std::uint32_t addr, int* pNumDataBytes, std::uint8_t* pDataBuf, std::uint16_t* pStatus);
    virtual int ExecGSTATUS(std::uint16_t* pStatus);
    virtual int ExecGreset();
    virtual int ExecGpwrdwn(std::uint32_t par, std::uint16_t* pStatus);
    virtual int ExecGnop(std::uint32_t par, std::uint16_t* pStatus);
    virtual int ExecGIAK(std::uint8_t akMask);
    virtual int ExecGiq(std::uint32_t par, int IOVal, int QOVal, int QSkew, std::uint16_t* pStatus);
    virtual int ExecGdc(std::uint32_t par, int IOVal, int QOVal, std::uint16_t* pStatus);
    virtual int ExecGfs(std::uint32_t par, int fsOval, int freq, std::uint16_t* pStatus);
    virtual int ExecGln(std::uint32_t par, int thr, std::uint16_t* pStatus);
    virtual int ExecGtxtr(std::uint32_t par, int txPow, int ifFreqOffset, std::uint16_t* pStatus);
    virtual int ExecGrxtr(std::uint32_t par, int freqManOffset, std::uint16_t* pStatus);
    virtual int ExecGend(std::uint16_t* pStatus);
    virtual int ExecGrxest(std::uint8_t* pRssi, std::uint16_t* pFreqErr, std::uint16_t* pStatus);
    virtual int ExecGtx(std::uint32_t par, std::uint32_t pldPtr, std::uint32_t payloadLength, int mod, int txPow,
                        const std::uint32_t* pDestAddr, std::uint16_t* pStatus);
    virtual int ExecGrx(std::uint32_t par, std::uint32_t pldPtr, std::uint32_t maxPldLength, int mod, int timeout,
                        std::uint16_t* pStatus);
    virtual int ExecGtxper(std::uint32_t par, std::uint16_t plen, std::uint16_t pcnt, std::uint8_t fbase,
                           std::uint8_t fpar, std::uint16_t pper, std::uint8_t mod, std::uint8_t txPow,
                           std::uint32_t destAddr, std::uint8_t uhb, std::uint16_t* pStatus);
    virtual int ExecGrxper(std::uint32_t par, std::uint16_t pcnt, std::uint8_t fbase, std::uint8_t fpar,
                           std::uint16_t pper, std::uint8_t mod, std::uint32_t filtAddr, std::uint16_t* pStatus);
    virtual int ExecGcrdfifo(std::uint8_t* pCrdBuf, int* pCrdReadLength, std::uint16_t* pStatus);
    virtual int ExecGRXFIFO(int* pBcnt, std::uint8_t* pRxData);
    virtual int ExecGTXFIFO(int plen, const std::uint8_t* pTxData);
    virtual int ExecGRXPEEK(int* pBcnt, std::uint8_t* pRxData);
    virtual int ExecGDEL(std::uint8_t which, std::uint16_t len);
    virtual int ExecGflush(std::uint32_t par, std::uint16_t* pStatus);
    virtual int ExecGexec(std::uint16_t* pStatus);
    virtual int ExecGABORT();
    virtual int ExecGRFCONFWR(std::uint8_t len, std::uint8_t offset, const std::uint16_t* pRfRegData);
    virtual int ExecGRFCONFRD(std::uint8_t len, std::uint8_t offset, std::uint16_t* pRfRegData);
    virtual int ExecGRFSTATUS(std::uint8_t len, std::uint8_t offset, std::uint16_t* pRfStatusData);
    virtual int ExecGPER(std::uint16_t numPkts, std::uint16_t deltaTimeRx, int madrFiltEn, std::uint8_t ptype,
                         int ptypeFiltEn);
    virtual int ExecGtxtst(std::uint32_t par, int txPwr, int ifFreqOffset, std::uint16_t* pStatus);
    virtual int ExecGTXPKT(std::uint16_t numPkts, std::uint16_t pldLen, std::uint16_t deltaTimeTx, std::uint8_t ptype,
                           std::uint8_t modFmt, std::uint8_t txPwr, std::uint32_t destAddr);
    virtual int ExecGTXTST(std::uint8_t trigEvent, const std::uint8_t* pShape, std::uint16_t eTime);
    virtual int ExecGHIS(std::uint8_t trigEvent, int produceCrd, int mode, std::uint16_t numSym, std::uint16_t eTime,
                         std::uint16_t* pHistData);
    virtual int ExecGFWREV(std::uint16_t* pMacFwRev, std::uint16_t* pPcpFwRev);
    virtual int ExecGchipid(std::uint16_t* pChipId, std::uint16_t* pSiRev, std::uint32_t* pRomRev,
                            std::uint32_t* pNvmRev);

    // The identification record kept by the last Reset into the loader or firmware reset.
    const QX7306_CHIP_ID& IdRecord() const { return idRecord; }

    // Polls of a busy CRC engine before Crc32Check gives up.
    static constexpr int kCrcPollLimit = 1000;

private:
    void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Sends the batch and, when it expects a reply, receives exactly that many bytes into `reply`
    // (which holds at least GetReplyLength bytes). Writes the failure's trace line.
    bool Run(CQx7306SpiBatch& batch, std::uint8_t* reply);
    CQx7306SpiBatch NewBatch() const;
    std::uint16_t Loader() const;
    bool FirmwarePresent() const;
    // Checks the firmware, then runs a transaction with the given parameter bytes.
    int FwTransaction(int transType, std::uint32_t cmdType, std::uint16_t* pStatus, const std::uint8_t* params,
                      int count, std::uint8_t* data = nullptr, int* pCount = nullptr);
    int DirectRead(std::uint32_t type, const std::uint8_t* params, std::uint32_t count, std::uint8_t* data,
                   std::uint32_t length);
    int RfRead(std::uint32_t type, std::uint8_t len, std::uint8_t offset, std::uint16_t* out);

    std::FILE* traceFile = nullptr;
    QX7306_CHIP_ID idRecord;
    CKoralPipe* inPipe = nullptr;
    CKoralPipe* outPipe = nullptr;
};
