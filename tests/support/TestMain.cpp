#include "tests/support/FreshHome.h"

int main(int argc, char** argv)
{
    support::UsePrivateTemporaryFolders();
    return support::RunTestsInFreshHomes(argc, argv);
}
