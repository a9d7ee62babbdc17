// The shared corpus of real files, read in place, with the facts its INDEX.tsv gives for each.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

struct TCorpusRow {
    std::string file, encoding, lineEnds;
    int lines = 0;
};

inline std::vector<TCorpusRow> ReadCorpusIndex() {
    std::ifstream in(std::string(QL_CORPUS_DIR) + "/INDEX.tsv");
    std::vector<TCorpusRow> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) cells.push_back(cell);
        if (cells.size() >= 8) rows.push_back({cells[0], cells[5], cells[6], std::stoi(cells[7])});
    }
    return rows;
}

// Empty when the file cannot be read; the callers check that against the size they expect.
inline std::string ReadCorpusFile(const std::string& name) {
    std::ifstream in(std::string(QL_CORPUS_DIR) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
