// Helper of tst_ZkImageUtil: confines itself to the CPUs named on the
// command line (none: all it has), converts one large frame and prints how
// many conversion workers the SDK started and the conversion's result.
//
//   zk_pool_probe [cpu...]

#include "zkapi.h"

#include <dirent.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc > 1) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int i = 1; i < argc; ++i)
            CPU_SET(std::atoi(argv[i]), &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0) {
            std::perror("sched_setaffinity");
            return 2;
        }
    }
    const uint64_t w = 2448, h = 2048;
    std::vector<uint8_t> in(w * h, 0x5A), out(w * h * 4);
    ZK_BUFFER_INFO image;
    std::memset(&image, 0, sizeof image);
    image.data = in.data();
    image.width = w;
    image.height = h;
    image.size = in.size();
    image.pixelType = 0x01080009; // BayerRG8
    const int result = ZKUtilBufferBayerToRGB32(image, out.data(), out.size());

    int workers = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* e = readdir(tasks)) {
            if (e->d_name[0] == '.')
                continue;
            char name[32] = {};
            if (FILE* f = std::fopen((std::string("/proc/self/task/") + e->d_name + "/comm").c_str(), "r")) {
                if (std::fgets(name, sizeof name, f) && std::strncmp(name, "zk-convert", 10) == 0)
                    ++workers;
                std::fclose(f);
            }
        }
        closedir(tasks);
    }
    std::printf("workers=%d result=%d\n", workers, result);
    return 0;
}
