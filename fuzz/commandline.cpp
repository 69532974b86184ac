// Parses the input as a command line and asks for every entity it found.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/CommandLineParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CommandLineParser parser(std::string(reinterpret_cast<const char*>(data), size));
    for (const CommandLineParser::Entity& entity : parser.getEntities()) {
        if (!parser.hasEntity(entity.name) || parser.getValue(entity.name).size() > size)
            __builtin_trap();
    }
    return 0;
}
