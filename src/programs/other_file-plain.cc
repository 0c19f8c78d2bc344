/*
 * Checks up to two leading bytes for a DOS program.
 */
#include "core/dos_program.h"
#include "programs/other_file.h"

std::optional<message> other_file_refusal(os_file list) {
  unsigned char head[2];
  const long got = read_at(list, head, sizeof head, 0);
  // An empty file yields no refusal.
  if (got > 0 && is_dos_program(head, static_cast<std::size_t>(got)))
    return message::list_is_program;
  return std::nullopt;
}
