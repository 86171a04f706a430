/*
 * Connects a store, a form and a byte source or target for each kind of transfer, then lets a
 * reader or writer do the work. Input or output, progress and reader or writer are built on the
 * stack for one call and refer to each other, so none may outlive it. Received blocks are checked
 * and then take the same path as plain bytes in memory.
 */
#include "search/userdata/UserDataTransfer.h"

#include <utility>

#include "search/userdata/UserDataInput.h"
#include "search/userdata/UserDataReader.h"
#include "search/userdata/UserDataWriter.h"
#include "storage/flash/FileStream.h"

using tKind = tUserDataProgress::tKind;

int32_t WriteUserDataFile(tUserDataStore store, uint16_t sections, tStream& stream,
                          const tMailboxAddress& replyTo) {
    tStreamOutput out(stream);
    // The section count divides the progress, so it must come from the same flags that Write gets.
    tUserDataProgress progress(tKind::kSave, tUserDataProgress::CountSections(sections), replyTo);
    tUserDataWriter(store, tUserDataForm::kFile, out, progress).Write(sections);
    return kUserDataOk;
}

int32_t ReadUserDataFile(tUserDataStore store, uint16_t sections, tFileStream& stream,
                         const tMailboxAddress& replyTo) {
    tFileInput in(stream);
    tUserDataProgress progress(tKind::kLoad, tUserDataProgress::CountSections(sections), replyTo);
    return tUserDataReader(store, tUserDataForm::kFile, in, progress).Read(sections);
}

int32_t WriteUserDataBlock(tUserDataStore store, tByteBlock* block,
                           const tMailboxAddress& replyTo) {
    block->mBuffer = tRefArray<uint8_t>::Make(kUserDataBlockBytes);
    // Tag and length are set before the buffer is checked, so a failed allocation leaves a block
    // of length 0.
    block->mTag = kUserDataAllSections;
    block->mLength = 0;
    if (!block->mBuffer) return kUserDataNotDone;
    tBufferOutput out(block->mBuffer.Get(), kUserDataBlockBytes);
    // A block carries all the sections, hence the fixed count of 4.
    tUserDataProgress progress(tKind::kSave, 4, replyTo);
    tUserDataWriter(store, tUserDataForm::kBlock, out, progress).Write(kUserDataAllSections);
    // A store that does not fit is not sent cut short.
    if (out.Overflowed()) return kUserDataNotDone;
    // Set only after the overflow check, so a block that did not fit keeps length 0.
    block->mLength = out.Length();
    return kUserDataOk;
}

int32_t ReadUserDataBlock(tUserDataStore store, tByteBlock block, const tMailboxAddress& replyTo) {
    const tByteBlock held = std::move(block);
    // The length comes with the block and must lie within the buffer before it bounds the reads.
    // Length 0 passes here, but then fails as damaged when the version is read.
    if (!held.mBuffer || held.mLength < 0 || held.mLength > held.mBuffer.Count())
        return kUserDataDamaged;
    // The tag carries the section flags. held keeps the buffer alive while the input reads through
    // a bare pointer.
    return ReadUserDataBytes(store, true, static_cast<uint16_t>(held.mTag), held.mBuffer.Get(),
                             held.mLength, replyTo);
}

int32_t ReadUserDataBytes(tUserDataStore store, bool blockForm, uint16_t sections,
                          const uint8_t* data, int32_t length, const tMailboxAddress& replyTo) {
    tBufferInput in(data, length);
    tUserDataProgress progress(tKind::kLoad, tUserDataProgress::CountSections(sections), replyTo);
    const tUserDataForm form = blockForm ? tUserDataForm::kBlock : tUserDataForm::kFile;
    return tUserDataReader(store, form, in, progress).Read(sections);
}
