#include <cstdio>

int main()
{
    std::fprintf(stderr, "quirlo: the saver's run mode is not built yet\n");
    return 1;
}
