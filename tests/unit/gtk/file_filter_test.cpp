/*
 * Checks that a filter made for an extension admits names ending in it in any letter case and
 * rejects the rest, using GTK's own matching.
 */
#include <gtest/gtest.h>

#include "host/gtk/file_filter.h"

namespace host::gtk {
namespace {

// Fills in only the display name, so a pattern filter matches against that name alone.
bool admits(GtkFileFilter* filter, const char* name) {
    GtkFileFilterInfo info{};
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = name;
    return gtk_file_filter_filter(filter, &info);
}

TEST(FileFilter, AdmitsItsExtensionInAnyLetterCase) {
    // Letters become two-case classes and digits stay as they are; other characters are bracketed,
    // so "*" matches only itself.
    EXPECT_EQ(any_case_pattern("petrune"), "*.[pP][eE][tT][rR][uU][nN][eE]");
    EXPECT_EQ(any_case_pattern("mp3"), "*.[mM][pP]3");
    EXPECT_EQ(any_case_pattern("a*b"), "*.[aA][*][bB]");

    const auto filter = make_file_filter({"Petrune Bouquet", {"petrune"}});
    EXPECT_STREQ(gtk_file_filter_get_name(filter.get()), "Petrune Bouquet");
    for (const char* name : {"X.PETRUNE", "my bouquet.petrune", "Garden.PeTrUnE", ".petrune"})
        EXPECT_TRUE(admits(filter.get(), name)) << name;
    // "petrune" lacks the dot, and "X.petrune.txt" fails because the pattern must match up to the
    // end of the name.
    for (const char* name : {"petrune", "X.petrune.txt", "X.petrun", "X.json", "Xpetrune"})
        EXPECT_FALSE(admits(filter.get(), name)) << name;
}

}  // namespace
}  // namespace host::gtk
