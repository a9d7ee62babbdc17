// A stand-in protocol handler for the link tests: the shell starts it with a marker file
// and the address it was asked to open, and it adds the address as one line to the file.
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    FILE* out = std::fopen(argv[1], "ab");
    if (!out) return 1;
    std::fprintf(out, "%s\n", argv[2]);
    std::fclose(out);
    return 0;
}
