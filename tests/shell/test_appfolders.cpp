// Where a copy beside its program and a system-wide install keep their files.
#include "shell/appfolders.h"

#include <gtest/gtest.h>

// The first flag of the facts picks the layout. When it is true, data, output and settings stay
// beside the program; when false, they go to the user's folders, while manuals and the settings'
// seed come from beside the program if present there, otherwise from /usr/share/kv37m/.
TEST(AppFolders, EachLayoutFindsItsFiles)
{
    struct Case {
        const char *what;
        FolderFacts facts;
        AppFolders want;
    } cases[] = {
        {"a copy in a folder the user can write keeps everything beside the program",
         {"/opt/kv/", true, true, true, "/home/u/.config/kv37m/", "/home/u/Documents"},
         {"/opt/kv/", "/opt/kv/Data/", "/opt/kv/Output/", "/opt/kv/", {"/opt/kv/Config.ini", ""}, false}},
        {"a system-wide install: the user's settings seeded from the install, files among the documents",
         {"/usr/bin", false, false, false, "/home/u/.config/kv37m", "/home/u/Documents/"},
         {"/usr/bin/",
          "/home/u/Documents/KV-37m/Data/",
          "/home/u/Documents/KV-37m/Output/",
          "/usr/share/kv37m/",
          {"/home/u/.config/kv37m/Config.ini", "/usr/share/kv37m/Config.ini"},
          true}},
        {"a read-only copy with its own manuals and defaults beside it uses those",
         {"/media/stick/kv/", false, true, true, "/home/u/.config/kv37m/", "/home/u"},
         {"/media/stick/kv/",
          "/home/u/KV-37m/Data/",
          "/home/u/KV-37m/Output/",
          "/media/stick/kv/",
          {"/home/u/.config/kv37m/Config.ini", "/media/stick/kv/Config.ini"},
          true}},
    };
    for (const Case &c : cases) {
        const AppFolders got = locateAppFolders(c.facts);
        SCOPED_TRACE(c.what);
        // The inputs come with and without a closing slash, but the folders expected always end in
        // one: "/usr/bin" gives "/usr/bin/".
        EXPECT_EQ(got.program, c.want.program);
        EXPECT_EQ(got.data, c.want.data);
        EXPECT_EQ(got.output, c.want.output);
        EXPECT_EQ(got.manuals, c.want.manuals);
        EXPECT_EQ(got.settings.file, c.want.settings.file);
        // Empty for the writable copy, which uses the Config.ini beside it directly and has
        // nothing to start from elsewhere.
        EXPECT_EQ(got.settings.seed, c.want.settings.seed);
        EXPECT_EQ(got.userLayout, c.want.userLayout);
    }
}
