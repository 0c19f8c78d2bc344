#ifndef RID_IMAGE_IMAGE_FILE_H_
#define RID_IMAGE_IMAGE_FILE_H_

// A disk image named as rid-image takes it, IMAGE or IMAGE::PATH, opened
// and VQ.EXE found inside.

#include <optional>
#include <string>

#include "core/messages.h"
#include "core/target.h"
#include "image/image_target.h"
#include "platform/files.h"

class image_file {
 public:
  // Opens `t` on the image that `argument` names, as `how` asks, with the
  // working block taken first, and puts in place the VQ.EXE inside that
  // the path after its last "::" names (or the only one), or takes a DOS
  // program named alone as VQ.EXE itself; the failure to
  // report, if any, as image_locator::locate says, or why the image would
  // not open (no_memory, no_such_file, image_read_only, image_in_use,
  // unreadable). Opened for writing, the image is held against other
  // writers until `t` closes it (open_held_file).
  std::optional<outcome> open(target& t, const char* argument, open_mode how);

 private:
  std::string image_;
  std::string path_;
  image_locator locator_;
};

// rid-image's rule for the palette file: no program, no disk image, and
// not the image the colours go into, each of which the user may name by
// mistake.
std::optional<outcome> palette_for_image(os_file palette_file, const char* name,
                                         target& t);

#endif  // RID_IMAGE_IMAGE_FILE_H_
