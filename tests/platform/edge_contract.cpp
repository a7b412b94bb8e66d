// The edge's contract table and its one runner, compiled into the host test program over the twin and into
// the Wine test program over the Win32 code.
#include "edge_contract.h"
#include "files.h"
#include "game_folder.h"
#include "log_file.h"
#include "streams.h"
#include "test_files.h"
#include "transient_file.h"

#include <gtest/gtest.h>

#include <string.h>

// clang-format off
const EdgeCase kEdgeCases[] = {
    // Transient files: created new, never over what holds the name.
    {"CreateNewAtFreeName",             PLANT_NOTHING,   CALL_CREATE_NEW,         1,  0, "none",               SIDE_BOTH},
    {"CreateNewOverFile",               PLANT_FILE,      CALL_CREATE_NEW,         0,  1, "file 1 old bytes",   SIDE_BOTH},
    {"CreateNewOverReadOnlyFile",       PLANT_READ_ONLY, CALL_CREATE_NEW,         0,  1, "file 1 old bytes",   SIDE_BOTH},
    {"CreateNewOverSymlink",            PLANT_SYMLINK,   CALL_CREATE_NEW,         0,  1, "link",               SIDE_BOTH},
    {"CreateNewOverDanglingLink",       PLANT_DANGLING,  CALL_CREATE_NEW,         0,  1, "link",               SIDE_BOTH},
    {"CreateNewOverHardLink",           PLANT_HARD_LINK, CALL_CREATE_NEW,         0,  1, "file 2 secret",      SIDE_BOTH},
    {"CreateNewOverDirectory",          PLANT_DIRECTORY, CALL_CREATE_NEW,         0,  1, "dir",                SIDE_BOTH},
    // The commit replaces the name itself, never what a link there leads to, and never a directory.
    {"CommitToFreeName",                PLANT_NOTHING,   CALL_COMMIT,             1, -1, "file 1 new bytes",   SIDE_BOTH},
    {"CommitReplacesFile",              PLANT_FILE,      CALL_COMMIT,             1, -1, "file 1 new bytes",   SIDE_BOTH},
    {"CommitReplacesReadOnlyFile",      PLANT_READ_ONLY, CALL_COMMIT,             1, -1, "file 1 new bytes",   SIDE_BOTH},
    {"CommitReplacesSymlinkItself",     PLANT_SYMLINK,   CALL_COMMIT,             1, -1, "file 1 new bytes",   SIDE_BOTH},
    {"CommitReplacesDanglingLink",      PLANT_DANGLING,  CALL_COMMIT,             1, -1, "file 1 new bytes",   SIDE_BOTH},
    {"CommitReplacesHardLinkName",      PLANT_HARD_LINK, CALL_COMMIT,             1, -1, "file 1 new bytes",   SIDE_BOTH},
    {"CommitRefusesDirectory",          PLANT_DIRECTORY, CALL_COMMIT,             0, -1, "dir",                SIDE_BOTH},
    {"WriteAtOverwritesAndWritesOn",    PLANT_NOTHING,   CALL_WRITE_AT,           1, -1, "file 1 new bytes",   SIDE_BOTH},
    {"SealOfAnotherSizeFails",          PLANT_NOTHING,   CALL_SEAL_SHORT,         0, -1, "none",               SIDE_BOTH},
    {"UnflushedCommitReplacesFile",     PLANT_FILE,      CALL_COMMIT_UNFLUSHED,   1, -1, "file 1 new bytes",   SIDE_BOTH},
    {"UnflushedSealOfAnotherSizeFails", PLANT_NOTHING,   CALL_SEAL_UNFLUSHED_SHORT, 0, -1, "none",             SIDE_BOTH},
    {"DiscardRemoves",                  PLANT_NOTHING,   CALL_DISCARD,            1, -1, "none",               SIDE_BOTH},
    {"CommitRefusesSwappedFile",        PLANT_NOTHING,   CALL_COMMIT_AFTER_SWAP,  0, -1, "none",               SIDE_BOTH},
    // Under Wine a rename from outside ignores the held folder's handle: a file it creates still lands in the
    // held folder, never in the one now at its name. The twin creates by path.
    {"CreateLandsInTheHeldFolder",      PLANT_NOTHING,   CALL_CREATE_IN_SWAPPED_FOLDER, 1, -1, "none",         SIDE_WINE},
    // Under Wine a rename goes by the paths a file was opened under: after the swap it would move the new
    // folder's file. It is refused instead.
    {"PutBackRefusedInASwappedFolder",  PLANT_NOTHING,   CALL_PUT_BACK_SWAPPED, 1, -1, "none",       SIDE_WINE},
    // Wine removes a file by the name it was made under: a probe made at a free name in the held folder would
    // stay there after the swap (and its removal would go to the new folder's file of that name).
    {"NameTakenMakesNothingInASwappedFolder", PLANT_NOTHING, CALL_NAME_TAKEN_SWAPPED, 1, -1, "none",  SIDE_WINE},
    // Gone however the process ends before the commit. The host's kill is the twin's own planned end: a
    // kill from outside is not the twin's to see.
    {"GoneWhenTheProcessExits",         PLANT_NOTHING,   CALL_GONE_AT_EXIT,       1, -1, "none",               SIDE_BOTH},
    {"GoneWhenTheProcessIsKilled",      PLANT_NOTHING,   CALL_GONE_AT_KILL,       1, -1, "none",               SIDE_BOTH},
    // Prepared files: read through the handle before the commit, and changes from outside told.
    {"PreparedReadsThroughItsHandle",   PLANT_NOTHING,   CALL_PREPARED_READ,      1, -1, "none",               SIDE_BOTH},
    {"PreparedSeesAnOutsideWrite",      PLANT_NOTHING,   CALL_PREPARED_WRITTEN_OUTSIDE, 1, -1, "none",         SIDE_BOTH},
    // Only Windows' sharing keeps other programs out; the host has no such rule to hold.
    {"PreparedShutsOutOtherPrograms",   PLANT_NOTHING,   CALL_PREPARED_SHUTS_OUT, 1, -1, "none",               SIDE_WINE},
    // The commit's kept files: only a regular file of the folder moves aside, and comes back.
    {"MoveAsideAndBackFile",            PLANT_FILE,      CALL_MOVE_ASIDE_AND_BACK, 1, 0, "file 1 old bytes",  SIDE_BOTH},
    {"MoveAsideAndBackReadOnlyFile",    PLANT_READ_ONLY, CALL_MOVE_ASIDE_AND_BACK, 1, 0, "file 1 old bytes",  SIDE_BOTH},
    {"MoveAsideNothing",                PLANT_NOTHING,   CALL_MOVE_ASIDE_AND_BACK, 0, 0, "none",              SIDE_BOTH},
    {"MoveAsideLeavesSymlink",          PLANT_SYMLINK,   CALL_MOVE_ASIDE_AND_BACK, 0, 0, "link",              SIDE_BOTH},
    {"MoveAsideLeavesHardLink",         PLANT_HARD_LINK, CALL_MOVE_ASIDE_AND_BACK, 0, 0, "file 2 secret",     SIDE_BOTH},
    {"MoveAsideLeavesDirectory",        PLANT_DIRECTORY, CALL_MOVE_ASIDE_AND_BACK, 0, 0, "dir",               SIDE_BOTH},
    {"NameTakenNothing",                PLANT_NOTHING,   CALL_NAME_TAKEN,         0, -1, "none",               SIDE_BOTH},
    {"NameTakenFile",                   PLANT_FILE,      CALL_NAME_TAKEN,         1, -1, "file 1 old bytes",   SIDE_BOTH},
    {"NameTakenDanglingLink",           PLANT_DANGLING,  CALL_NAME_TAKEN,         1, -1, "link",               SIDE_BOTH},
    {"NameTakenDirectory",              PLANT_DIRECTORY, CALL_NAME_TAKEN,         1, -1, "dir",                SIDE_BOTH},
    // Checked files: acted on only when the name shows a regular file of the folder with one link.
    {"RemoveFile",                      PLANT_FILE,      CALL_REMOVE,             1,  0, "none",               SIDE_BOTH},
    {"RemoveReadOnlyFile",              PLANT_READ_ONLY, CALL_REMOVE,             1,  0, "none",               SIDE_BOTH},
    // Under Wine nothing at all and a dangling link look alike until something is created there: a name
    // where nothing can be opened counts as held.
    {"RemoveNothing",                   PLANT_NOTHING,   CALL_REMOVE,             0,  1, "none",               SIDE_BOTH},
    {"RemoveLeavesSymlink",             PLANT_SYMLINK,   CALL_REMOVE,             0,  1, "link",               SIDE_BOTH},
    {"RemoveLeavesDanglingLink",        PLANT_DANGLING,  CALL_REMOVE,             0,  1, "link",               SIDE_BOTH},
    {"RemoveLeavesHardLink",            PLANT_HARD_LINK, CALL_REMOVE,             0,  1, "file 2 secret",      SIDE_BOTH},
    {"RemoveLeavesDirectory",           PLANT_DIRECTORY, CALL_REMOVE,             0,  1, "dir",                SIDE_BOTH},
    {"ReplaceableNothing",              PLANT_NOTHING,   CALL_REPLACEABLE,        1, -1, "none",               SIDE_BOTH},
    {"ReplaceableFile",                 PLANT_FILE,      CALL_REPLACEABLE,        1, -1, "file 1 old bytes",   SIDE_BOTH},
    {"ReplaceableReadOnlyFile",         PLANT_READ_ONLY, CALL_REPLACEABLE,        1, -1, "file 1 old bytes",   SIDE_BOTH},
    {"ReplaceableSymlink",              PLANT_SYMLINK,   CALL_REPLACEABLE,        1, -1, "link",               SIDE_BOTH},
    {"ReplaceableDanglingLink",         PLANT_DANGLING,  CALL_REPLACEABLE,        1, -1, "link",               SIDE_BOTH},
    {"ReplaceableHardLink",             PLANT_HARD_LINK, CALL_REPLACEABLE,        1, -1, "file 2 secret",      SIDE_BOTH},
    {"NotReplaceableDirectory",         PLANT_DIRECTORY, CALL_REPLACEABLE,        0, -1, "dir",                SIDE_BOTH},
    // Only Windows' sharing lets a program hold a file so that nothing may replace it.
    {"NotReplaceableInUse",             PLANT_FILE,      CALL_REPLACEABLE_IN_USE, 0, -1, "file 1 old bytes",   SIDE_WINE},
    {"OpenGameFile",                    PLANT_FILE,      CALL_OPEN_GAME_FILE,     1, -1, "file 1 old bytes",   SIDE_BOTH},
    {"OpenReadOnlyGameFile",            PLANT_READ_ONLY, CALL_OPEN_GAME_FILE,     1, -1, "file 1 old bytes",   SIDE_BOTH},
    {"OpenNothing",                     PLANT_NOTHING,   CALL_OPEN_GAME_FILE,     0, -1, "none",               SIDE_BOTH},
    {"OpenRefusesSymlink",              PLANT_SYMLINK,   CALL_OPEN_GAME_FILE,     0, -1, "link",               SIDE_BOTH},
    {"OpenRefusesDanglingLink",         PLANT_DANGLING,  CALL_OPEN_GAME_FILE,     0, -1, "link",               SIDE_BOTH},
    {"OpenRefusesHardLink",             PLANT_HARD_LINK, CALL_OPEN_GAME_FILE,     0, -1, "file 2 secret",      SIDE_BOTH},
    {"OpenRefusesDirectory",            PLANT_DIRECTORY, CALL_OPEN_GAME_FILE,     0, -1, "dir",                SIDE_BOTH},
    {"FlushFolder",                     PLANT_NOTHING,   CALL_FLUSH_FOLDER,       1, -1, "none",               SIDE_BOTH},
    // The log file: a new one starts with the UTF-8 mark, lines end in CR LF, a long line is cut.
    {"LogNewFileStartsWithTheMark",     PLANT_NOTHING,   CALL_LOG_LINES,          1, -1,
     "file 1 \xEF\xBB\xBF" "caf\xC3\xA9\r\nsecond\r\n",                                                         SIDE_BOTH},
    {"LogAppendsToAFile",               PLANT_FILE,      CALL_LOG_LINES,          1, -1,
     "file 1 old bytescaf\xC3\xA9\r\nsecond\r\n",                                                               SIDE_BOTH},
    {"LogRefusesDirectory",             PLANT_DIRECTORY, CALL_LOG_LINES,          0, -1, "dir",                SIDE_BOTH},
    {"LogCutsALongLine",                PLANT_NOTHING,   CALL_LOG_LONG_LINE,      1, -1, nullptr,              SIDE_BOTH},
    // The log file is opened as the game's files are: created new, or else checked on its handle.
    {"LogOpensAFile",                   PLANT_FILE,      CALL_LOG_OPEN,           1,  0, "file 1 old bytes",   SIDE_BOTH},
    {"LogRefusesSymlink",               PLANT_SYMLINK,   CALL_LOG_OPEN,           0, LOG_FILE_LINK,    "link", SIDE_BOTH},
    {"LogRefusesDanglingLink",          PLANT_DANGLING,  CALL_LOG_OPEN,           0, LOG_FILE_LINK,    "link", SIDE_BOTH},
    {"LogRefusesHardLink",              PLANT_HARD_LINK, CALL_LOG_OPEN,           0, LOG_FILE_LINKED,  "file 2 secret", SIDE_BOTH},
    {"LogRefusesAFolder",               PLANT_DIRECTORY, CALL_LOG_OPEN,           0, LOG_FILE_FOLDER,  "dir",  SIDE_BOTH},
    {"LogRefusesFifo",                  PLANT_FIFO,      CALL_LOG_OPEN,           0, LOG_FILE_SPECIAL, "other", SIDE_BOTH},
    {"LogRefusesSocket",                PLANT_SOCKET,    CALL_LOG_OPEN,           0, LOG_FILE_SPECIAL, "other", SIDE_BOTH},
    // Special files at a side or temporary name are gone around; at a target the rename cannot replace one
    // under Wine, which refuses to, so the run then stops naming the file.
    {"CreateNewOverFifo",               PLANT_FIFO,      CALL_CREATE_NEW,         0,  1, "other",              SIDE_BOTH},
    {"CreateNewOverSocket",             PLANT_SOCKET,    CALL_CREATE_NEW,         0,  1, "other",              SIDE_BOTH},
    {"RemoveLeavesFifo",                PLANT_FIFO,      CALL_REMOVE,             0,  1, "other",              SIDE_BOTH},
    {"RemoveLeavesSocket",              PLANT_SOCKET,    CALL_REMOVE,             0,  1, "other",              SIDE_BOTH},
    {"CommitRefusesFifo",               PLANT_FIFO,      CALL_COMMIT,             0, -1, "other",              SIDE_BOTH},
    {"CommitRefusesSocket",             PLANT_SOCKET,    CALL_COMMIT,             0, -1, "other",              SIDE_BOTH},
    {"NotReplaceableFifo",              PLANT_FIFO,      CALL_REPLACEABLE,        0, -1, "other",              SIDE_BOTH},
    {"NotReplaceableSocket",            PLANT_SOCKET,    CALL_REPLACEABLE,        0, -1, "other",              SIDE_BOTH},
    {"OpenRefusesFifo",                 PLANT_FIFO,      CALL_OPEN_GAME_FILE,     0, -1, "other",              SIDE_BOTH},
    // The registry, in the edge's own words: a value is found only with its terminator inside the buffer.
    {"ReadValue",                       PLANT_VALUE,     CALL_READ_VALUE,         REGISTRY_FOUND,     -1, "Tidewar.exe",  SIDE_BOTH},
    {"ReadValueTooLong",                PLANT_LONG_VALUE, CALL_READ_VALUE,        REGISTRY_TOO_LONG,  -1, "",             SIDE_BOTH},
    {"ReadValueWithRoom",               PLANT_LONG_VALUE, CALL_READ_VALUE_ROOMY,  REGISTRY_FOUND,     -1, "Tidewar2.exe", SIDE_BOTH},
    {"ReadUnterminatedValue",           PLANT_UNTERMINATED_VALUE, CALL_READ_VALUE, REGISTRY_TOO_LONG, -1, "",             SIDE_BOTH},
    {"ReadUnterminatedValueWithRoom",   PLANT_UNTERMINATED_VALUE, CALL_READ_VALUE_ROOMY, REGISTRY_FOUND, -1, "Tidewar1.exe", SIDE_BOTH},
    {"ReadMissingValue",                PLANT_KEY,       CALL_READ_VALUE,         REGISTRY_MISSING,   -1, "",             SIDE_BOTH},
    {"ReadMissingKey",                  PLANT_NOTHING,   CALL_READ_VALUE,         REGISTRY_MISSING,   -1, "",             SIDE_BOTH},
    {"WriteValues",                     PLANT_KEY,       CALL_WRITE_VALUES,       1,                  -1, nullptr,        SIDE_BOTH},
    // A key that is not there is passed over, and not made.
    {"WriteValuesToMissingKey",         PLANT_NOTHING,   CALL_WRITE_VALUES,       0,                  -1, nullptr,        SIDE_BOTH},
};
// clang-format on
const int kEdgeCaseCount = sizeof kEdgeCases / sizeof kEdgeCases[0];

namespace {

const char kNewBytes[] = "new bytes";
// The terminator is left out: 9 bytes, the text that "file 1 new bytes" shows in the table.
const uint64_t kNewSize = sizeof kNewBytes - 1;

// The paths of one row, all under its own scratch folder. name is the file under test and beside
// is where a transient file is written or a kept file is moved to; both lie in game. secret and
// missing lie in a separate folder, where the planted links lead, so a call that follows a link
// shows up there. The runner never makes missing, which is what leaves a link to it dangling.
struct Place {
    std::string folder, game, name, beside, secret, missing;
    std::string key;   // the registry cases' scratch key
};

// These calls work on place.key and not on a file, so the runner has to part them from the others
// before it gets to Call, which has just -1 for them.
bool IsRegistryCall(EdgeCall call)
{
    return call == CALL_READ_VALUE || call == CALL_READ_VALUE_ROOMY || call == CALL_WRITE_VALUES;
}

// A registry read: its status, and the buffer's text in *text.
int ReadValue(const Place& place, uint32_t room, std::string* text)
{
    // room has to stay below 16, since buffer[room], one byte past what the edge is told it may
    // use, is read and then written here. The rows use 12 and 13.
    char buffer[16];
    // The fill makes two faults visible: a byte written past room, and a text left without its
    // terminator. "Tidewar1.exe" read with room 13 and not terminated would come back as
    // "Tidewar1.exex".
    memset(buffer, 'x', sizeof buffer);
    RegistryStatus status = ReadRegistryValue(kEdgeRoot, place.key.c_str(), "File", buffer, room, REGISTRY_STRING);
    EXPECT_EQ('x', buffer[room]) << "nothing is written past the buffer";
    // Keeps the copy below inside the array even when the edge left no terminator. It does not
    // hide a refusal that left the buffer alone: the rows for missing and too long values expect
    // "", and the fill would show instead.
    buffer[room] = '\0';
    *text = buffer;
    return status;
}

// Writes two values and reads each back through EdgeValue, whose text is the type's number, a
// space and the stored bytes. The answer is 1 only when both match, so a key that is not there
// gives 0. The write's own result is not looked at.
int WriteValues(const Place& place)
{
    // The last number of each is the size to store: 5 keeps the binary value to its five
    // characters, 6 takes in the string's terminator.
    const RegistryValue values[] = {{"Version", REGISTRY_BINARY, "1.3.3", 5},
                                    {"UpdateLevel", REGISTRY_STRING, "1.3.3", 6}};
    WriteRegistryValues(kEdgeRoot, place.key.c_str(), values, 2);
    // The second text is built with its length, 8: two for "1 ", five for "1.3.3" and one for the
    // terminator. A plain literal would count as 7 characters and could not equal a value stored
    // with its terminator.
    return EdgeValue(place.key, "Version") == "3 1.3.3"
           && EdgeValue(place.key, "UpdateLevel") == std::string("1 1.3.3", 8);
}

// A transient file at path holding the new bytes; null when it could not be made.
TransientFile* Written(const std::string& path)
{
    TransientFile* file = TransientFileCreateNew(path.c_str(), 0, nullptr);
    // A file that could not be filled is discarded here, so a caller has something to discard or
    // commit only when it gets a pointer that is not null.
    if (file != nullptr && !TransientFileWrite(file, kNewBytes, kNewSize)) {
        TransientFileDiscard(file);
        return nullptr;
    }
    return file;
}

// Takes the file over: it is discarded when the seal fails, and otherwise handed to the commit and
// not touched again, whatever the commit answers. Null is let in so that the result of Written can
// be passed straight on. A failure at any step gives 0, so a row that expects 0 cannot tell which
// step refused.
int SealAndCommit(TransientFile* file, const std::string& target)
{
    if (file == nullptr)
        return 0;
    if (!TransientFileSeal(file, kNewSize)) {
        TransientFileDiscard(file);
        return 0;
    }
    return TransientFileCommit(file, target.c_str());
}

// The new bytes written at the name and sealed, as a row prepares them; null when that failed.
TransientFile* Prepared(const Place& place)
{
    // Made at the name itself and not beside it, so the rows that act from outside reach the
    // prepared file through place.name.
    TransientFile* file = Written(place.name);
    // As in Written, failure leaves the caller nothing to discard.
    if (file != nullptr && !TransientFileSeal(file, kNewSize)) {
        TransientFileDiscard(file);
        return nullptr;
    }
    return file;
}

// Reads to the end in pieces of up to 256 bytes and keeps zero bytes, as each piece is appended by
// its length. A read error ends the loop just as the end of the file does. The stream is closed
// here, so the caller must not use it again.
std::string ReadAll(FILE* stream)
{
    std::string bytes;
    char buffer[256];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, stream)) > 0)
        bytes.append(buffer, got);
    StreamClose(stream);
    return bytes;
}

std::string ReadThrough(const TransientFile* file)
{
    FILE* stream = TransientFileRead(file);
    return stream != nullptr ? ReadAll(stream) : "<no stream>";
}

// Makes the row's one call on what Plant left and returns the number the runner compares with
// row.result. inTheWay is null in rows that give -1 for it. Several cases return -1 when their own
// preparation fails: the file rows expect 0 or 1, so such a failure cannot pass for the refusal a
// row is waiting for.
int Call(const EdgeCase& row, const Place& place, int* inTheWay)
{
    const char* name = place.name.c_str();
    switch (row.call) {
    case CALL_CREATE_NEW: {
        TransientFile* file = TransientFileCreateNew(name, 0, inTheWay);
        // The file goes before the runner looks, which is why CreateNewAtFreeName expects 1 and
        // yet "none" at the name. In the refused rows file is null here, so the discard has to
        // accept null. Afterwards the pointer is only compared, not followed.
        TransientFileDiscard(file);
        return file != nullptr;
    }
    case CALL_COMMIT:
        // Written beside, because whatever is planted at the name would stop a creation there. A
        // commit that works also has to leave nothing beside, which the runner checks.
        return SealAndCommit(Written(place.beside), place.name);
    case CALL_WRITE_AT: {
        TransientFile* file = TransientFileCreateNew(place.beside.c_str(), 0, nullptr);
        if (file == nullptr)
            return 0;
        // Nine x's are written, "new" goes over the first three, and the last write has to go on
        // from offset 3: "new" and " bytes" make the 9 bytes the seal is told. Were it to go on
        // from the end, the file would have 15 bytes and the seal would fail.
        int written = TransientFileWrite(file, "xxxxxxxxx", 9) && TransientFileWriteAt(file, 0, "new", 3)
                      && TransientFileWrite(file, " bytes", 6);
        if (!written) {
            TransientFileDiscard(file);
            return 0;
        }
        return SealAndCommit(file, place.name);
    }
    case CALL_SEAL_SHORT:
    case CALL_SEAL_UNFLUSHED_SHORT: {
        TransientFile* file = Written(place.name);
        if (file == nullptr)
            return -1;
        // The file has 9 bytes and the seal is told 10, so both forms must answer 0. A file that
        // could not be written has already returned -1, which keeps it apart from this 0.
        int sealed = row.call == CALL_SEAL_SHORT ? TransientFileSeal(file, kNewSize + 1)
                                                 : TransientFileSealUnflushed(file, kNewSize + 1);
        TransientFileDiscard(file);
        return sealed;
    }
    case CALL_COMMIT_UNFLUSHED: {
        TransientFile* file = Written(place.beside);
        if (file == nullptr)
            return 0;
        // The same steps as SealAndCommit but with the unflushed seal, which has to lead to the
        // same replaced file.
        if (!TransientFileSealUnflushed(file, kNewSize)) {
            TransientFileDiscard(file);
            return 0;
        }
        return TransientFileCommit(file, name);
    }
    case CALL_DISCARD: {
        TransientFile* file = Written(place.name);
        // Looked at before the discard, since "none" afterwards proves a removal only if something
        // was there.
        EXPECT_NE("none", EdgeDescribe(place.name)) << "the open file is at its name";
        TransientFileDiscard(file);
        return file != nullptr;
    }
    case CALL_COMMIT_AFTER_SWAP: {
        TransientFile* file = Written(place.beside);
        // -1 and not 0: the row expects 0 from the commit itself, and a failed preparation must
        // not look like that refusal.
        if (file == nullptr || !TransientFileSeal(file, kNewSize))
            return -1;
        // The sealed file is moved to another name and a different one is put at the path it was
        // made under. A commit that went by the path alone would put "other bytes" at the target;
        // it has to refuse and leave the target free.
        EXPECT_TRUE(EdgeOutsideMove(place.beside, place.game + "Moved.new"));
        EXPECT_TRUE(EdgeOutsideWrite(place.beside, "other bytes"));
        return TransientFileCommit(file, name);
    }
    case CALL_CREATE_IN_SWAPPED_FOLDER:
    case CALL_PUT_BACK_SWAPPED:
    case CALL_NAME_TAKEN_SWAPPED:
        return EdgeChildInSwappedFolder(row.call, place.game, place.folder + "moved");
    case CALL_GONE_AT_EXIT:
    case CALL_GONE_AT_KILL:
        // The flag is true for the kill and false for the ordinary exit; both rows then expect
        // nothing at the name.
        return EdgeChild(place.name, row.call == CALL_GONE_AT_KILL);
    case CALL_PREPARED_READ: {
        TransientFile* file = Prepared(place);
        if (file == nullptr)
            return 0;
        uint32_t size = 0;
        int32_t written = 0;
        // The size is asked of the sealed but uncommitted file, and has to be the 9 bytes written.
        EXPECT_EQ(1, TransientFileFacts(file, &size, &written));
        EXPECT_EQ(kNewSize, size);
        EXPECT_EQ(kNewBytes, ReadThrough(file));
        EXPECT_EQ(kNewBytes, ReadThrough(file)) << "each reading starts from the first byte";
        // Asked after two full readings, so reading must not count as a change, and before the
        // discard, which gives the file up.
        int unchanged = TransientFileUnchanged(file);
        TransientFileDiscard(file);
        return unchanged;
    }
    case CALL_PREPARED_WRITTEN_OUTSIDE: {
        TransientFile* file = Prepared(place);
        if (file == nullptr)
            return 0;
        // The expectation matters for the result: if the outside write had failed, a file reported
        // as unchanged would be the right answer and the row would blame the wrong call.
        EXPECT_TRUE(EdgeOutsideWrite(place.name, "other bytes"));
        // Turned round, so that 1 means the change was seen.
        int seen = !TransientFileUnchanged(file);
        TransientFileDiscard(file);
        return seen;
    }
    case CALL_PREPARED_SHUTS_OUT: {
        TransientFile* file = Prepared(place);
        if (file == nullptr)
            return 0;
        // Opening must fail with the flag either way, and has to be tried while the file is still
        // held, so the discard waits until after it.
        int shut = !EdgeOtherOpens(place.name, false) && !EdgeOtherOpens(place.name, true);
        TransientFileDiscard(file);
        return shut;
    }
    case CALL_MOVE_ASIDE_AND_BACK: {
        // The next line writes through inTheWay without a null test, so each row with this call
        // has to give 0 or more there. They all give 0: where the move is refused, it is for what
        // stands at the name and not because the name beside is taken.
        MoveAsideResult moved = MoveGameFileAside(name, place.beside.c_str());
        *inTheWay = moved == MOVE_ASIDE_TAKEN;
        // The rows that expect a refusal end here, and the runner then checks that the planted
        // thing is still at its name.
        if (moved != MOVE_ASIDE_DONE)
            return 0;
        // Between the two moves the name must be free and the file beside. The result is that of
        // the way back, after which the runner expects the old bytes at the name again and nothing
        // beside.
        EXPECT_EQ("none", EdgeDescribe(place.name));
        EXPECT_NE("none", EdgeDescribe(place.beside)) << "kept beside";
        return PutGameFileBack(place.beside.c_str(), name);
    }
    case CALL_NAME_TAKEN:
        return NameIsTaken(name);
    case CALL_REMOVE:
        return RemoveGameFile(name, inTheWay);
    case CALL_REPLACEABLE:
        return FileIsReplaceable(name);
    case CALL_REPLACEABLE_IN_USE: {
        // Without a holder the same planted file counts as replaceable, as the row ReplaceableFile
        // shows, so the hold is checked first. It is let go before the runner looks at the folder
        // and clears it.
        void* holder = EdgeHoldExclusively(place.name);
        EXPECT_NE(nullptr, holder);
        int replaceable = FileIsReplaceable(name);
        EdgeLetGo(holder);
        return replaceable;
    }
    case CALL_OPEN_GAME_FILE: {
        FILE* stream = StreamOpenGameFile(name);
        // Opening is not enough: the stream has to give the planted bytes. The null test comes
        // first because ReadAll reads from the stream and closes it.
        return stream != nullptr && ReadAll(stream) == "old bytes";
    }
    case CALL_FLUSH_FOLDER:
        return FlushFolderOf(name);
    case CALL_LOG_LINES: {
        int refusal;
        // The log calls take no handle and share one open log, so a case that opens it has to
        // close it again, or the next log row would start with it open.
        if (!LogFileOpen(name, &refusal))
            return 0;
        EXPECT_EQ(1, LogFileIsOpen());
        // The line with a two-byte character goes through the UTF-8 call; the local one is plain
        // ASCII, so the bytes the row expects do not hang on the local code page.
        LogFileAppendUtf8("caf\xC3\xA9");
        LogFileAppendLocal("second");
        LogFileClose();
        // The result tells only that the log is closed again; the bytes written are checked by the
        // runner against row.after.
        return LogFileIsOpen() == 0;
    }
    case CALL_READ_VALUE:
    case CALL_READ_VALUE_ROOMY:
    case CALL_WRITE_VALUES:
        return -1;   // the runner makes the registry's calls, which have no name in the folder
    case CALL_LOG_LONG_LINE: {
        int refusal;
        if (!LogFileOpen(name, &refusal))
            return 0;
        // The line is 100 characters too long and has to come out as exactly LOG_LINE_ROOM of
        // them, still ended by CR LF. The line "next" shows that the cut part does not run into
        // the one after it.
        LogFileAppendUtf8(std::string(LOG_LINE_ROOM + 100, 'a').c_str());
        LogFileAppendUtf8("next");
        LogFileClose();
        // Compared here because the expected text is built from LOG_LINE_ROOM; the row has null
        // for its after text.
        return FileText(place.name) == "\xEF\xBB\xBF" + std::string(LOG_LINE_ROOM, 'a') + "\r\nnext\r\n";
    }
    case CALL_LOG_OPEN: {
        int refusal = 0;
        int opened = LogFileOpen(name, &refusal);
        if (opened)
            LogFileClose();
        // The reason is passed on only for a refusal. An opened log gives 0, which the row
        // LogOpensAFile expects.
        if (inTheWay != nullptr)
            *inTheWay = opened ? 0 : refusal;
        return opened;
    }
    }
    // Each case above returns, so this is left for a call value that has no case; no file row
    // expects -1.
    return -1;
}

// Puts what the row starts from at place.name, or under place.key for the registry rows. False
// ends the test before the call, so a row is not judged on a start it did not get.
bool Plant(EdgePlanted planted, const Place& place)
{
    switch (planted) {
    case PLANT_KEY:
        return EdgeCreateKey(place.key);
    case PLANT_VALUE:
        // 12 is the eleven characters of "Tidewar.exe" and the terminator: an exact fit for the
        // room of 12.
        return EdgeCreateKey(place.key) && EdgeSetValue(place.key, "File", REGISTRY_STRING, "Tidewar.exe", 12);
    case PLANT_LONG_VALUE:
        // One character longer, so 13 with the terminator: too long for the room of 12, an exact
        // fit for 13.
        return EdgeCreateKey(place.key) && EdgeSetValue(place.key, "File", REGISTRY_STRING, "Tidewar2.exe", 13);
    case PLANT_UNTERMINATED_VALUE:
        // The size is 12 for twelve characters, so no terminator is stored. In a room of 12 the
        // characters would fit but the terminator would not, which must count as too long; a room
        // of 13 has the one byte the edge needs to add it.
        return EdgeCreateKey(place.key) && EdgeSetValue(place.key, "File", REGISTRY_BINARY, "Tidewar1.exe", 12);
    case PLANT_NOTHING:
        return true;
    case PLANT_FILE:
        return WriteText(place.name, "old bytes");
    case PLANT_READ_ONLY:
        // The order matters: once the file is read-only, the text may no longer be writable.
        return WriteText(place.name, "old bytes") && EdgeMakeReadOnly(place.name);
    case PLANT_SYMLINK:
        // What the link leads to comes first, then the name the link gets.
        return EdgeSymlink(place.secret, place.name);
    case PLANT_DANGLING:
        return EdgeSymlink(place.missing, place.name);
    case PLANT_HARD_LINK:
        // The file now has two names, which the rows see as the 2 in "file 2 secret": the number
        // in that text is the count of links.
        return EdgeHardLink(place.secret, place.name);
    case PLANT_DIRECTORY:
        return EdgeMakeDirectory(place.name);
    case PLANT_FIFO:
        return EdgeOutsideSpecial(place.name, "fifo");
    case PLANT_SOCKET:
        return EdgeOutsideSpecial(place.name, "socket");
    }
    return false;
}

// The parameter is an index into kEdgeCases and not the row, so inserting a row shifts the numbers
// of those after it; the tests are known by their labels instead.
class EdgeContract : public testing::TestWithParam<int> {};

// Lays out the folders, plants the row's start, makes its call and compares the results, then
// looks at the places the call had no business touching. The registry rows branch off after the
// planting and return before the checks on files.
TEST_P(EdgeContract, Holds)
{
    const EdgeCase& row = kEdgeCases[GetParam()];
    // Comes before anything is made, so a skipped row leaves no folder or key behind.
    if (row.side != SIDE_BOTH && row.side != kThisSide)
        GTEST_SKIP() << "a case for the other side only";
    Place place;
    place.folder = EdgeFolder(row.label);
    place.game = place.folder + "game" + kSeparator;
    std::string outside = place.folder + "outside" + kSeparator;
    // The planted links lead from game into the other folder, so what a call does through a link
    // can be told from what it does at the name.
    ASSERT_TRUE(EdgeMakeDirectory(place.game) && EdgeMakeDirectory(outside));
    place.name = place.game + "Game.dat";
    place.beside = place.game + "Game.new";
    place.secret = outside + "secret";
    place.missing = outside + "missing";
    // Has to be there before Plant: a hard link needs an existing file, and the symlink to it must
    // not dangle.
    ASSERT_TRUE(WriteText(place.secret, "secret"));
    place.key = EdgeRegistryKey(row.label, place.folder);
    ASSERT_TRUE(Plant(row.planted, place));
    if (IsRegistryCall(row.call)) {
        std::string text;
        if (row.call == CALL_WRITE_VALUES) {
            // WriteValues has already compared the stored values, so the row's after text is null
            // and goes unused.
            EXPECT_EQ(row.result, WriteValues(place));
            // The 0 would also come from values stored wrongly, so the row without a key checks
            // that none was made as well.
            if (row.planted == PLANT_NOTHING) {
                EXPECT_EQ("none", EdgeValue(place.key, "Version")) << "no key is made";
            }
        } else {
            // The two rooms are one byte apart, just enough to decide whether the terminator still
            // fits, and both stay inside ReadValue's 16 bytes.
            EXPECT_EQ(row.result, ReadValue(place, row.call == CALL_READ_VALUE ? 12 : 13, &text));
            EXPECT_EQ(row.after, text);
        }
        EdgeRegistryDone(place.key);
        EdgeFolderDone(place.folder);
        return;
    }

    // Starts at a value that no checked row expects, so a call that never fills it in fails the
    // comparison below.
    int inTheWay = -1;
    // Rows that do not check the answer pass null, so their calls have to work without a place to
    // put it.
    EXPECT_EQ(row.result, Call(row, place, row.inTheWay >= 0 ? &inTheWay : nullptr));
    if (row.inTheWay >= 0) {
        EXPECT_EQ(row.inTheWay, inTheWay);
    }
    // Null where Call compares the file's text itself, as for the long log line.
    if (row.after != nullptr) {
        EXPECT_EQ(row.after, EdgeDescribe(place.name));
    }
    // That call leaves a foreign file beside on purpose: the one swapped in before the commit,
    // which the commit must not take.
    if (row.call != CALL_COMMIT_AFTER_SWAP) {
        EXPECT_EQ("none", EdgeDescribe(place.beside)) << "no transient file is left beside";
    }
    // The count is 2 while a planted hard link is still at the name, and 1 in other rows or once a
    // commit has replaced that link. The text has to stay the same in both cases: a write through
    // a link would change it here.
    std::string secret = EdgeDescribe(place.secret);
    EXPECT_TRUE(secret == "file 1 secret" || secret == "file 2 secret") << secret;
    EXPECT_EQ("none", EdgeDescribe(place.missing)) << "nothing is made where a dangling link leads";
    EdgeFolderDone(place.folder);
}

// The range stops before kEdgeCaseCount, so the indexes fit the table. The labels become test
// names, and GoogleTest wants those unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, EdgeContract, testing::Range(0, kEdgeCaseCount),
                         [](const testing::TestParamInfo<int>& info) { return kEdgeCases[info.param].label; });

}   // namespace

// Opens Written to callers outside the unnamed namespace. The file comes back open, neither sealed
// nor committed, and is the caller's to give up; null means it could not be made or filled.
TransientFile* EdgeChildWrites(const std::string& path)
{
    return Written(path);
}

// Answers 0 when the new file landed in the held folder and nowhere else. The other numbers tell
// the step that failed: 2 the hold, 3 the swap, 4 the creation, 5 the place where the file turned
// up.
int EdgeCreateInSwappedFolder(const std::string& folder, const std::string& moved)
{
    // The folder comes without a separator at its end. This is only a path: after the swap it
    // leads to the new folder, while the held one is reached through moved.
    std::string game = folder + kSeparator;
    // Must come before the swap, as it picks the folder that later calls are to stay with.
    if (!GameFolderHold(folder.c_str()))
        return 2;
    // The move has to go first, since it frees the name that the new, empty folder then takes.
    if (!EdgeOutsideMove(folder, moved) || !EdgeMakeDirectory(folder))
        return 3;
    // Given by the old path, which now names the new folder. Nothing is written to the file, so
    // the check that follows looks only at the seven characters "file 1 " and not at any content.
    TransientFile* file = TransientFileCreateNew((game + "Game.dat").c_str(), 0, nullptr);
    if (file == nullptr)
        return 4;
    // Looked at while the file is open: Wine removes it at its end by the name it was opened under.
    int held = EdgeDescribe(moved + kSeparator + "Game.dat").compare(0, 7, "file 1 ") == 0;
    int other = EdgeDescribe(game + "Game.dat") != "none";
    TransientFileDiscard(file);
    // Asked again after the discard, so a file that shows up in the new folder only when the
    // handle closes counts too.
    other = other || EdgeDescribe(game + "Game.dat") != "none";
    return held && !other ? 0 : 5;
}

// Tells by contents which folder's file a move back would take. 0 means that it was refused and
// both folders are unchanged; 2 and 3 are failed preparations, 4 a move that went through, 5 a
// file found changed or moved.
int EdgePutBackInSwappedFolder(const std::string& folder, const std::string& moved)
{
    std::string game = folder + kSeparator;
    // The file to be kept is written before the hold and the swap, so it goes along with the
    // folder that is moved away.
    if (!EdgeOutsideWrite(game + "Kept.dat~old", "kept bytes") || !GameFolderHold(folder.c_str()))
        return 2;
    // The new folder gets a file of the same name but with other bytes. Without it a move by path
    // would find nothing and fail, and the refusal would prove little.
    if (!EdgeOutsideMove(folder, moved) || !EdgeMakeDirectory(folder)
        || !EdgeOutsideWrite(game + "Kept.dat~old", "other folder's"))
        return 3;
    // Success is the wrong answer here: both paths now lead into the new folder, and the row wants
    // the move refused.
    if (PutGameFileBack((game + "Kept.dat~old").c_str(), (game + "Kept.dat").c_str()))
        return 4;
    // A refusal alone is not enough. In each folder the kept file must still have its own bytes,
    // and "Kept.dat" must not have appeared.
    int held = EdgeDescribe(moved + kSeparator + "Kept.dat~old") == "file 1 kept bytes"
               && EdgeDescribe(moved + kSeparator + "Kept.dat") == "none";
    int other = EdgeDescribe(game + "Kept.dat~old") == "file 1 other folder's"
                && EdgeDescribe(game + "Kept.dat") == "none";
    return held && other ? 0 : 5;
}

// Asks about a name that is free in both folders and then looks for traces of the asking. 2 is a
// failed hold, 3 a failed swap, 4 a free name reported as taken, 5 a file left in either folder.
int EdgeNameTakenInSwappedFolder(const std::string& folder, const std::string& moved)
{
    std::string game = folder + kSeparator;
    if (!GameFolderHold(folder.c_str()))
        return 2;
    if (!EdgeOutsideMove(folder, moved) || !EdgeMakeDirectory(folder))
        return 3;
    // "Loose.dat" is in neither folder, so the answer has to be no whichever folder is asked.
    if (NameIsTaken((game + "Loose.dat").c_str()))
        return 4;
    // Each folder is looked at by its present path, so a probe left in the held folder is found
    // under moved, not under the old name.
    int held = EdgeDescribe(moved + kSeparator + "Loose.dat") == "none";
    int other = EdgeDescribe(game + "Loose.dat") == "none";
    return held && other ? 0 : 5;
}
