#pragma once

// Every text item of a text, as the schedule file's reader takes them one after another.

#include "text_items.h"

#include <string>
#include <vector>

inline std::vector<std::string> Items(const std::string &text) {
    schedule::ItemReader reader(text, "test.txt");
    std::vector<std::string> items;
    while (!AtEnd(reader))
        items.emplace_back(ReadTextItem(reader));
    return items;
}
