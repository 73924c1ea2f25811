// For programs that take no command line: main gets no words at all,
// and the tail is never copied.
extern "C" {

char* no_words[1];
char** dos_argv = no_words;

int dos_command_words()
{
    return 0;
}

}  // extern "C"
