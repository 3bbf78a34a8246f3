/*
 * Turns the open dialog's filters into toolkit filters whose glob patterns match each extension in
 * any letter case.
 */
#include "host/gtk/file_filter.h"

namespace host::gtk {

std::string any_case_pattern(std::string_view extension) {
    std::string pattern = "*.";
    for (const char c : extension) {
        // Only letters differ between the two cases, so "a" gives "[aA]", while digits and most
        // punctuation go on unchanged.
        const char lower = g_ascii_tolower(c), upper = g_ascii_toupper(c);
        if (lower != upper) {
            pattern += {'[', lower, upper, ']'};
        } else if (c == '*' || c == '?' || c == '[') {
            pattern += {'[', c, ']'};  // taken as itself
        } else {
            pattern += c;
        }
    }
    return pattern;
}

GObjectPtr<GtkFileFilter> make_file_filter(const FileFilter& filter) {
    // ref_sink takes ownership even if the new filter comes floating.
    auto made = GObjectPtr<GtkFileFilter>::ref_sink(gtk_file_filter_new());
    gtk_file_filter_set_name(made.get(), filter.name.c_str());
    for (const std::string& extension : filter.extensions)
        gtk_file_filter_add_pattern(made.get(), any_case_pattern(extension).c_str());
    return made;
}

}  // namespace host::gtk
