// The engine's two text tables, from which every engine error text is built: the names of
// the failing operations (57, by operation number) and the messages (113, by message
// code). Messages are code page 1252 bytes: English for the file-handle layer (codes
// 1-13), German for record, block and index files. engine_errors.h composes the texts.
#pragma once

#include "Qvtdb/export.h"

namespace qvtdb {

// Operation numbers: 1-21 file handle, 22-43 record and block files, 44-56 index file.
enum EngineOperation : int {
  kOpNone = 0,
  kOpOpen = 1,
  kOpCommit,
  kOpRead,
  kOpWrite,
  kOpFLock,
  kOpFUnlock,
  kOpUnlockHandle,
  kOpFileSize,
  kOpFilePos,
  kOpFill,
  kOpFlush,
  kOpFRead,
  kOpFWrite,
  kOpGet,
  kOpPut,
  kOpFSeek,
  kOpIoCompletion,
  kOpFlushDirect,
  kOpFWriteDirect,
  kOpBLoad,
  kOpRewind,
  kOpLdGetFree = 22,
  kOpLdSetFree,
  kOpLdLRead,
  kOpLdLWrite,
  kOpLdGetIndex,
  kOpLdWriteIndex,
  kOpLdLock,
  kOpLdUnlock,
  kOpLdRead,
  kOpLdWrite,
  kOpLdFlush,
  kOpLdCreate,
  kOpLdOpen,
  kOpLdIsCreate,
  kOpLdIsOpen,
  kOpLdKill,
  kOpBdbBlockWrite,
  kOpBdbBlockRead,
  kOpBdbBlockDelete,
  kOpLdNextRec,
  kOpBdbOpen,
  kOpLdDestructor,
  kOpIsRead = 44,
  kOpIsPush,
  kOpIsPop,
  kOpIsPrintRoot,
  kOpIsInsert,
  kOpIsPath,
  kOpIsIsamLock,
  kOpIsSetComp,
  kOpIsDelete,
  kOpIsSearch,
  kOpIsNext,
  kOpIsCreate,
  kOpIsOpen,
  kOperationCount  // 57
};

// Message codes; codes not listed here have the empty text.
enum EngineMessage : int {
  kMsgNone = 0,
  // file handle
  kMsgCreateFailed = 1,
  kMsgOpenFailed = 2,
  kMsgSeekFailed = 3,
  kMsgCommitFailed = 4,
  kMsgReadFailed = 5,
  kMsgWriteFailed = 6,
  kMsgSwapFailed = 7,
  kMsgUnbuffered = 8,
  kMsgEndOfFile = 9,
  kMsgFileNotFound = 10,
  kMsgCompletionFlag = 11,
  kMsgActionFlag = 12,
  kMsgFatalWait = 13,
  // record and block files
  kMsgUnknownError = 50,
  kMsgDeletedRecord = 51,
  kMsgWrongRecordLength = 52,
  kMsgNotQvtFile = 53,
  kMsgWrongVersion = 54,
  kMsgDirectoryDamaged = 55,
  kMsgNotIsamFile = 56,
  kMsgWrongBlockType = 57,
  kMsgWrongPosition = 58,
  kMsgShareModeMismatch = 59,
  kMsgFreeRecords = 60,
  kMsgRecordMarkDestroyed = 61,
  kMsgCannotOpen = 62,
  kMsgNoTransactionEnd = 63,
  kMsgCannotCreate = 65,
  kMsgCannotOpenFile = 66,
  kMsgCannotPosition = 67,
  kMsgRecordNotLocked = 68,
  kMsgCannotExtend = 69,
  kMsgCannotRead = 70,
  kMsgCannotWrite = 71,
  kMsgCannotSwap = 72,
  // index file
  kMsgIsamReadError = 100,
  kMsgIsamWriteError = 101,
  kMsgIsamStackError = 102,
  kMsgInsertInNode = 103,
  kMsgIsamRequestWithoutFile = 104,
  kMsgKeyPathExists = 105,
  kMsgTooManyKeyPaths = 106,
  kMsgNoCompareFunction = 107,
  kMsgKeyPathMissing = 108,
  kMsgIsamStartDeleted = 109,
  kMsgIsamDeletedEntry = 110,
  kMsgFileCreation = 111,
  kMsgFileOpening = 112,
  kMessageCount  // 113
};

// The operation's name; "" for 0 and for numbers outside 0-56.
QVTDB_API const char* OperationName(int operation);

// The message text of a code (1252); "" for codes without a text and outside 0-112.
QVTDB_API const char* MessageText(int code);

}  // namespace qvtdb
