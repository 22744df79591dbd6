// A program that links the resources but never asks for its description:
// the description must be inside it all the same.
int main()
{
    return 0;
}
