// The editor program.
#include "shell/Startup.h"

int main(int argc, char** argv) {
    return EditorMain(argc, argv);
}
