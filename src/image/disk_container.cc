#include "image/disk_container.h"

bool disk_container::open(byte_source& image, std::int64_t size) {
  offsets_.clear();
  bytes_ = &image;
  size_ = size;
  floppy_size_ = 0;
  d88_ = d88_disk::open(image, size);
  if (d88_) {
    bytes_ = &*d88_;
    size_ = d88_->size();
    floppy_size_ = size_;
    offsets_.push_back(0);
    return true;
  }
  auto layout = read_disk_layout(image, size);
  if (!layout) return false;
  offsets_ = ::volume_offsets(image, *layout);
  if (layout->floppy)
    floppy_size_ = static_cast<std::int64_t>(layout->cylinders) *
                   layout->heads * layout->sectors * layout->sector_size;
  return true;
}
