// kk-imagemaker --out FOLDER   draws the surface's images into FOLDER
// kk-imagemaker --list         lists them with their sizes in GUI units
//
// FOLDER is taken as the system names it (UTF-16 on Windows), in any script.

#include "ImageGroups.h"

#include "platform/ProgramArguments.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args = platform::programArguments(argc, argv);
    imagemaker::ImageSet set;
    imagemaker::addAllImages(set);
    if (args.size() == 1 && args[0] == "--list") {
        for (const imagemaker::ImageSpec& image : set.images())
            std::cout << image.path << "\t" << image.width << " x " << image.height << "\n";
        return 0;
    }
    if (args.size() != 2 || args[0] != "--out") {
        std::cerr << "usage: kk-imagemaker --out FOLDER | --list\n";
        return 2;
    }
    std::string error;
    if (!set.writeAll(args[1], &error)) {
        std::cerr << "kk-imagemaker: " << error << "\n";
        return 1;
    }
    std::cout << "kk-imagemaker: " << set.images().size() << " images in " << args[1] << "\n";
    return 0;
}
