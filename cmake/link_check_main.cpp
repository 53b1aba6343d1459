// The program each layer's link check builds around the layer's objects.
int main() { return 0; }
