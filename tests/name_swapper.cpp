// Another user's side of the race tests: over and over, a link to each TARGET in turn
// is made beside FOLDER/NAME and renamed over it in one step (a TARGET "-" removes
// the name instead), for SECONDS at most or until the process is ended.
//   name_swapper SECONDS FOLDER NAME TARGET...
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fputs("usage: name_swapper SECONDS FOLDER NAME TARGET...\n", stderr);
        return 2;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    const std::string folder = argv[2];
    const std::string name = folder + "/" + argv[3];
    const std::string aside = folder + "/.swap-" + std::to_string(getpid());
    const int targets = argc - 4;
    for (int i = 0; std::chrono::steady_clock::now() < end; i = (i + 1) % targets) {
        if (std::string(argv[4 + i]) == "-") {
            unlink(name.c_str());
            continue;
        }
        unlink(aside.c_str());
        if (symlink(argv[4 + i], aside.c_str()) != 0 || rename(aside.c_str(), name.c_str()) != 0) {
            std::perror("name_swapper");
            return 1;
        }
    }
    return 0;
}
