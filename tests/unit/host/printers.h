// GoogleTest printers for the host's records, so that a failed comparison
// reads as fields rather than bytes.
#pragma once

#include <ostream>

#include "host/host.h"

namespace host {

inline void PrintTo(MenuEntry::Kind kind, std::ostream* os) {
    switch (kind) {
        case MenuEntry::Kind::item: *os << "item"; return;
        case MenuEntry::Kind::check_item: *os << "check_item"; return;
        case MenuEntry::Kind::separator: *os << "separator"; return;
    }
    *os << "kind " << static_cast<int>(kind);
}

inline void PrintTo(const MenuEntry& entry, std::ostream* os) {
    PrintTo(entry.kind, os);
    *os << " {id \"" << entry.id << "\", text \"" << entry.text << "\", "
        << (entry.enabled ? "enabled" : "disabled") << (entry.checked ? ", checked" : "") << "}";
}

}  // namespace host
