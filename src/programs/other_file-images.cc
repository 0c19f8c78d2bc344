/*
 * Turns the kind found from the file's bytes and size into a refusal, or none.
 */
#include "core/byte_source.h"
#include "image/image_target.h"
#include "programs/other_file.h"

std::optional<message> other_file_refusal(os_file list) {
  file_source bytes(list);
  switch (kind_of(bytes, file_size(list))) {
    case file_kind::dos_program:
      return message::list_is_program;
    case file_kind::disk_image:
    // An image of unknown kind is still refused as an image.
    case file_kind::unknown_image:
      return message::list_is_image;
    case file_kind::other:
      break;
  }
  return std::nullopt;
}
