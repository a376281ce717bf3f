#include "tools/forge/demo.h"

#include "tools/forge/resource000.h"

namespace forge {

bool write_demo(const std::string& folder, std::string* error) {
    Resource000 archive;
    if (!write_file(folder + "/RESOURCE/RESOURCE.000", build_resource000(archive))) {
        *error = "cannot write " + folder + "/RESOURCE/RESOURCE.000";
        return false;
    }
    for (const char* sub : {"/DATAV", "/DATAA", "/SAVEGAME"}) {
        if (!make_folders(folder + sub)) {
            *error = "cannot make " + folder + sub;
            return false;
        }
    }
    return true;
}

}  // namespace forge
