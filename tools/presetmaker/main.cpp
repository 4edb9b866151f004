// kk-presetmaker --out FOLDER   writes the factory presets below FOLDER
// kk-presetmaker --list         lists the parameters a preset can set

#include "PresetWriter.h"

#include "platform/ProgramArguments.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args = platform::programArguments(argc, argv);
    const std::string usage = "usage: kk-presetmaker --out FOLDER | --list\n";
    if (args.size() == 1 && args[0] == "--list") {
        presetmaker::PresetWriter writer;
        writer.listParameters(std::cout);
        return 0;
    }
    if (args.size() != 2 || args[0] != "--out") {
        std::cerr << usage;
        return 2;
    }
    presetmaker::PresetWriter writer;
    for (const presetmaker::FactoryPreset& preset : presetmaker::factoryPresets()) {
        std::string error;
        if (!writer.write(preset, args[1], error)) {
            std::cerr << "kk-presetmaker: " << error << "\n";
            return 1;
        }
        std::cout << "wrote " << preset.fileName << "\n";
    }
    return 0;
}
