/* A tiny program for pecheck --compare and --extract: built twice with texts of the same
   length, the two files differ only in .rdata. */
static const char text[] = PROBE_TEXT;
int value = 7; /* .data */

int main(int argc, char** argv) {
  (void)argv;
  return text[argc % (int)sizeof text] + value;
}
