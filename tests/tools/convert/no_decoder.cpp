// A shared library with none of the functions of the library it is named
// after: found first on the search path, it stands for a decoding library
// that is installed in a version the program cannot use.
extern "C" {
int quirlo_no_decoder_here = 0;
}
