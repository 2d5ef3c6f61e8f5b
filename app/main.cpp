#include <cstdio>

int main() {
    std::puts("Skemo: the editor is not built yet; `make test` runs what is.");
    return 0;
}
