#pragma once

#include <string>
#include <vector>

// The command line as a list of entities "/name", "/name=value" or "/name:value", in order,
// duplicates kept, case-sensitive.
class CommandLineParser {
public:
    // Parses the process's own command line: its program path and arguments joined by
    // single spaces.
    CommandLineParser();
    // Parses the given text as a command line.
    explicit CommandLineParser(const std::string& commandLine);

    // Whether some entity is named exactly name.
    bool hasEntity(const std::string& name) const;
    // Value of the first entity named exactly name; empty when it has none or is missing.
    std::string getValue(const std::string& name) const;
    // Splits one piece (the text between two '/') into name and value and appends it,
    // unless the name is empty once trimmed.
    void addEntity(const std::string& piece);

    struct Entity {
        std::string name;
        std::string value;
    };
    const std::vector<Entity>& getEntities() const { return entities; }

    // A page address's query ("time=12&nosound&loop=5%2C9", without the '?') as entities of the
    // same names: each pair one entity, '+' and %XX decoded, nothing split further, so a value
    // holding '/' stays one value.
    static CommandLineParser fromQuery(const std::string& query);

    // The process's command line as the default constructor reads it.
    static std::string readProcessCommandLine();

private:
    void parse(const std::string& commandLine);

    std::vector<Entity> entities;
};
