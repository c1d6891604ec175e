#pragma once
// The instrument's file-list and file-content replies into the grid's table, by position.
// Both cut only the parsed head and trailer off the buffer; the rest stays in it.
#include "device/replybuffer.h"

namespace kv {

class SampleTable;

// File list ("4..."): row r from 1 = "<name>.<ext>", size without its leading spaces.
// No entry: 32 rows with rows 1..31 empty. Returns the number of entries.
// Writes no headers (they depend on the link state).
int parseFileList(ReplyBuffer &reply, SampleTable &table);

// File content ("5..."): headers " Время", " Вr, мТл"; row 1 "Возврат"; rows 2.. sample
// and separator rows; the row for the last line break is dropped. Returns the row count.
int parseFileContent(ReplyBuffer &reply, SampleTable &table);

// Download progress: received * 100 / expected rounded half-to-even, at most 100;
// an expected count of 0 shows 100.
int progressPercent(qint64 received, qint64 expected);
// " Загрузка файла: <p>%"; the status line begins with kProgressPrefix while downloading.
QString progressText(int percent);
inline constexpr char16_t kProgressPrefix[] = u" Загрузка файла:";

// Link state after a file-list reply (2 browsing, 1/0 the delete-all cascade).
enum class AfterList { ShowBrowsed, DeleteFirst, Nothing };
AfterList afterFileList(unsigned char &linkState);
// Link state after a deletion reply; tableRows is the grid's row count before it.
struct AfterDeletion {
    bool enableTable = false;
    bool requestList = false;
};
AfterDeletion afterDeletion(unsigned char &linkState, int tableRows);

} // namespace kv
