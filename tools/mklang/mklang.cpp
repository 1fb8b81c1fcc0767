// Placeholder: replaced by the language-file writer.
int main() { return 0; }
