#pragma once
// The reference family's configuration file: nine records in this order, applied in file order.
#include <array>
#include <cstddef>

#include "plugins/kit/files/configurationfile.h"

namespace vnt::pluginfiles {

enum : int {
    CONFIG_BLOCK_MAIN = 0,    // packet TX speed, polling interval
    CONFIG_BLOCK_NORMAL_VIEW, // CNormalViewSettings
    CONFIG_BLOCK_SIMPLE_RX,
    CONFIG_BLOCK_SIMPLE_TX,
    CONFIG_BLOCK_PACKET_RX,
    CONFIG_BLOCK_PACKET_TX,
    CONFIG_BLOCK_PER,
    CONFIG_BLOCK_REGISTER_VIEW, // CRegisterViewSettings with the command panel's part
    CONFIG_BLOCK_NOTES,         // NUL-terminated text
    CONFIG_BLOCK_COUNT
};
inline constexpr std::array<std::size_t, CONFIG_BLOCK_COUNT> kReferenceConfigLayout = {8,   120, 12,   12,   44,
                                                                                       344, 36,  1388, 32768};
inline constexpr std::size_t kReferenceConfigSize = ConfigurationSize(kReferenceConfigLayout);
static_assert(kReferenceConfigSize == 34732);

} // namespace vnt::pluginfiles
