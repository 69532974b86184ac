#pragma once

#include <string>
#include <vector>

// The pictures the player reads before the first frame besides the effects' own: what each is
// for and the size it is drawn at. A show read from a folder that lacks them takes the
// installed show's (ShowData::open with a fallback), so an author's folder needs none of them.
struct StartupPictures {
    struct Picture {
        const char* name;
        // Drawn at this size; another size is taken as it is (cut or left black around).
        int width;
        int height;
        const char* use;
        // Read only when the launcher opens (not with /skipconfig).
        bool launcher;
        // The player starts without it.
        bool optional;
    };

    static const std::vector<Picture>& all();
    // Every name of all(): what a show folder may take from the installed show.
    static std::vector<std::string> names();
};
