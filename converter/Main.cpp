#include "converter/ConverterApp.h"

int main(int argc, char** argv)
{
    CConverterApp(argc, argv).InitInstance();
}
