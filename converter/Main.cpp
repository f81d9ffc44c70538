#include "converter/ConverterApp.h"

int main(int argc, char** argv)
{
    return CConverterApp(argc, argv).InitInstance();
}
