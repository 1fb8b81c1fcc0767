/*
 * Gets a role's file name by scanning the payload table: the first entry with that role wins, and
 * the result is empty when no entry has it.
 */
#include "PayloadTable.h"

std::string PayloadFileNameOf(TPayloadRole role) {
  for (std::size_t i = 0; i < PayloadFileCount; ++i)
    if (PayloadFiles[i].role == role) return std::string(PayloadFiles[i].baseName) + PayloadFiles[i].extension;
  return {};
}
