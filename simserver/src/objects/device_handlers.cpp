// Function 16: the devices of the server's configuration, or their
// connectors, as fixed-size rows.
#include <algorithm>

#include "objects/handlers.h"

namespace objects {
namespace {

// 36 + 4 + 1 + 26 + 50 bytes, the widths of items 520 to 560. A changed field width must be
// changed here too.
constexpr size_t kDeviceRowSize = 117;
// 36 + 4 + 1 + 1 bytes, items 520 and 570 to 590.
constexpr size_t kConnectorRowSize = 42;
constexpr size_t kDeviceTextWidth = 36;
constexpr size_t kDeviceHeadWidth = 16;

// A device text as the PC shows it: the 16-character head as it stands and
// the rest without its trailing blanks.
std::string shownText(const std::string& text) {
  // Padding first guarantees 36 characters, so cutting at 16 cannot throw for a short text.
  std::string full = padded(text, kDeviceTextWidth);
  return full.substr(0, kDeviceHeadWidth) + trimmed(full.substr(kDeviceHeadWidth));
}

// Without a wanted text every row is taken. Both sides are compared in their shown form, so
// trailing blanks make no difference. The pointers lead into the store's own rows and hold only
// while those stay unchanged.
template <typename Row>
std::vector<const Row*> selected(const std::vector<Row>& rows, const std::optional<std::string>& wanted) {
  std::vector<const Row*> out;
  for (const Row& row : rows)
    if (!wanted || shownText(row.text) == shownText(*wanted)) out.push_back(&row);
  return out;
}

}  // namespace

ObjectReply queryDevices(const Request& r) {
  auto kind = r.in.u16(1);
  auto format = r.in.u16(110);
  auto expected = r.in.u32(120);
  if (!kind || !format || *format != 1 || !expected) return codeOnly(kMalformedRequest);
  auto wanted = r.in.text(100);
  StreamWriter out;
  // Kinds 0 and 1 ask for devices, any higher kind for connectors.
  if (*kind <= 1) {
    auto rows = selected(r.store.devices, wanted);
    // With 3 devices and 300 bytes expected, 300 / 117 gives 2 rows; item 500 still reports 351
    // bytes, so the caller learns the size it needs.
    size_t fitting = std::min(rows.size(), size_t(*expected / kDeviceRowSize));
    out.u32(500, static_cast<uint32_t>(rows.size() * kDeviceRowSize)).u32(510, static_cast<uint32_t>(fitting));
    for (size_t i = 0; i < fitting; ++i)
      out.fixedText(520, rows[i]->text, kDeviceTextWidth)
          .u32(530, static_cast<uint32_t>(rows[i]->type))
          .fixedText(540, std::string(1, rows[i]->flag), 1)
          .fixedText(550, rows[i]->text2, 26)
          .fixedText(560, rows[i]->text3, 50);
    return withData(partialCode(fitting, rows.size()), out);
  }
  auto rows = selected(r.store.connectors, wanted);
  size_t fitting = std::min(rows.size(), size_t(*expected / kConnectorRowSize));
  out.u32(500, static_cast<uint32_t>(rows.size() * kConnectorRowSize)).u32(510, static_cast<uint32_t>(fitting));
  for (size_t i = 0; i < fitting; ++i)
    out.fixedText(520, rows[i]->text, kDeviceTextWidth)
        .u32(570, rows[i]->value)
        .fixedText(580, std::string(1, rows[i]->first), 1)
        .fixedText(590, std::string(1, rows[i]->second), 1);
  return withData(partialCode(fitting, rows.size()), out);
}

}  // namespace objects
